/*
 * Joins an event window of USB device records, keyed by string, to a device map, a vendor list and
 * a code list, each behind its own lock. The codes come from a fixed table but live in a vector,
 * so a monitor's own list can change while the table cannot.
 */
#pragma once
// Keeps the USB devices seen and the device codes it watches for.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_endpoint/monitor_window.hpp"

namespace tessik_endpoint::usb_guard {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// The element type matches UsbDevice::device_class, whose default is also 0.
inline constexpr std::array<std::uint8_t, 2> kDeviceCodes{0, 6};

using UsbWindowSummary = monitor_window::EventCount;

struct UsbGuard
    : monitor_window::EventWindow<UsbGuard, std::string, types::UsbDevice, UsbWindowSummary> {
    static constexpr auto components = kit::components({{"usb_cache", 2_MiB}, {"usb_audit", 64_KiB}});
    static constexpr kit::WindowParams params{
        .cache_capacity = 10'000, .prune_limit = 10'000, .max_age = kit::max_age_from_seconds(86'400)};

    UsbGuard();  // loads the device codes

    kit::Locked<kit::Map<std::string, types::UsbDevice>> devices;
    kit::Locked<std::vector<std::string>> allowed_vendors;
    kit::Locked<std::vector<std::uint8_t>> device_codes;
    std::uint64_t device_limit = 5'000;
};

}  // namespace tessik_endpoint::usb_guard
