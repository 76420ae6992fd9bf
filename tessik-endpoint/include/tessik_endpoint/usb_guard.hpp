#pragma once
// Keeps the USB devices seen and the device codes it watches for.
#include <array>
#include <cstdint>

namespace tessik_endpoint::usb_guard {

inline constexpr std::array<std::uint8_t, 2> kDeviceCodes{0, 6};

}  // namespace tessik_endpoint::usb_guard
