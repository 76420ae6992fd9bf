#pragma once
// Keeps IoT devices in the network segments meant for them.
#include <cstdint>
#include <string>

namespace tessik_iot::network_segmenter {

struct NetworkSegment {
    std::string name;
    std::string cidr;
    std::string trust_zone;
    std::uint32_t vlan = 0;
    std::uint64_t devices = 0;
};

}  // namespace tessik_iot::network_segmenter
