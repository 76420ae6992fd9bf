#pragma once
// Honeypots: fake services and the sessions of those who connect to them.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_deception/decoy_engine.hpp"

namespace tessik_deception::honeypot_manager {
namespace kit = tessik_core::kit;

struct Honeypot {
    std::string name;
    std::string service;
    std::vector<std::uint16_t> ports;
    std::int64_t started_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t connections = 0;
};

struct Interaction {
    std::string source;
    std::string honeypot;
    std::vector<std::string> commands;
    std::int64_t at = 0;
    std::uint64_t bytes = 0;
};

// Not given the shared accounting: its cache stays unnamed.
struct HoneypotManager : decoy_engine::DecoyEngine<HoneypotManager, std::uint64_t> {
    kit::Locked<kit::Map<std::string, Honeypot>> honeypots;
    kit::Locked<kit::Map<std::string, Interaction>> interactions;
};

}  // namespace tessik_deception::honeypot_manager
