#pragma once
// Honey tokens: fake credentials and keys whose use gives an intruder away.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tessik_deception/decoy_engine.hpp"

namespace tessik_deception::honey_token {
namespace kit = tessik_core::kit;

struct HoneyToken {
    std::string kind;
    std::string value;
    std::string planted_in;
    std::int64_t planted_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t uses = 0;
};

// (token, where it was used, when)
using TokenUse = std::tuple<std::string, std::string, std::int64_t>;

// Not given the shared accounting: its cache stays unnamed.
struct HoneyTokenManager : decoy_engine::DecoyEngine<HoneyTokenManager, std::uint64_t> {
    kit::Locked<kit::Map<std::string, HoneyToken>> tokens;
    kit::Locked<std::vector<TokenUse>> uses;
};

}  // namespace tessik_deception::honey_token
