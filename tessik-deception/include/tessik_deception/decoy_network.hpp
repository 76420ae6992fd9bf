#pragma once
// Decoy network segments and the hosts that probe them.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_deception/decoy_engine.hpp"

namespace tessik_deception::decoy_network {
namespace kit = tessik_core::kit;

struct DecoySegment {
    std::string cidr;
    std::string label;
    std::vector<std::uint16_t> open_ports;
    std::int64_t deployed_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t probes = 0;
};

struct Prober {
    std::string address;
    std::vector<std::string> segments_touched;
    std::int64_t first_seen = 0;
    std::uint64_t probes = 0;
};

// Not given the shared accounting: its cache stays unnamed.
struct DecoyNetwork : decoy_engine::DecoyEngine<DecoyNetwork, std::uint64_t> {
    kit::Locked<std::vector<DecoySegment>> segments;
    kit::Locked<kit::Map<std::string, Prober>> probers;
};

}  // namespace tessik_deception::decoy_network
