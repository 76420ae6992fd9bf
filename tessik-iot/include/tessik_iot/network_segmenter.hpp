/*
 * Keeps the list of segments apart from the table that assigns devices to them, on a small engine.
 */
#pragma once
// Keeps IoT devices in the network segments meant for them.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::network_segmenter {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct NetworkSegment {
    std::string name;
    std::string cidr;
    std::string trust_zone;
    std::uint32_t vlan = 0;
    std::uint64_t devices = 0;
};

struct NetworkSegmenter : kit::SmallEngine<NetworkSegmenter, types::IoTAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"network_segmenter", 4_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;
    kit::Locked<std::vector<NetworkSegment>> segments;
    // A device maps to a single text, so it has one segment at a time. NetworkSegment::devices is
    // a separate number under a separate lock, so moving a device means updating this table and
    // both segment counts.
    kit::Locked<kit::Map<std::string, std::string>> segment_of_device;
};

}  // namespace tessik_iot::network_segmenter
