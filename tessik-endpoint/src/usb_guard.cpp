/*
 * Fills the USB guard's device codes from the built-in kDeviceCodes table at construction.
 */
#include "tessik_endpoint/usb_guard.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_endpoint::usb_guard {

TESSIK_START_UP UsbGuard::UsbGuard() { kit::load(device_codes, kDeviceCodes); }

}  // namespace tessik_endpoint::usb_guard
