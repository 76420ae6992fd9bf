/*
 * Keeps the policies in one list and, in a separate table, a text for each device that ties it to
 * its policy.
 */
#pragma once
// The policies that say which devices may talk on which ports.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::device_policy {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DevicePolicy {
    std::string name;
    std::string device_class;
    std::vector<std::uint16_t> allowed_ports;
    std::uint32_t priority = 0;
    std::int64_t updated_at = 0;
};

struct DevicePolicyEngine : kit::SmallEngine<DevicePolicyEngine, types::IoTAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"device_policy", 2_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;
    // The vector keeps the order of insertion, not of priority, so code that picks by priority has
    // to compare or sort. Nothing in the type stops two policies from sharing a name.
    kit::Locked<std::vector<DevicePolicy>> policies;
    kit::Locked<kit::Map<std::string, std::string>> policy_of_device;
};

}  // namespace tessik_iot::device_policy
