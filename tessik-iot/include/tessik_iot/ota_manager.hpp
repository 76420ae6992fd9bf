/*
 * Keeps released updates in a list and the progress of their rollouts in a table, with the two
 * joined by the update's id.
 */
#pragma once
// Follows over-the-air updates from their release to each device.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::ota_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct OtaUpdate {
    std::string id;
    std::string device_class;
    std::string version;
    std::string digest;
    std::uint64_t size = 0;
    std::int64_t released_at = 0;
};

struct Rollout {
    // Refers to the update by text, not by pointer, so the updates vector can grow and reallocate
    // without breaking the link. Removing an update does not clear this id.
    std::string update_id;
    std::uint64_t devices_done = 0;
};

struct OtaManager : kit::SmallEngine<OtaManager, types::IoTAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"ota_manager", 4_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Locked<std::vector<OtaUpdate>> updates;
    kit::Locked<kit::Map<std::string, Rollout>> rollouts;
};

}  // namespace tessik_iot::ota_manager
