#pragma once
// Looks for instructions smuggled past a model's tokeniser: invisible characters, homoglyphs and
// mixed scripts inside one token.
#include <cstdint>
#include <string>
#include <string_view>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::token_smuggling_detector {

namespace kit = tessik_core::kit;
using namespace kit::literals;

// What was seen of one source's tokens.
struct TokenStats {
    std::uint64_t tokens = 0;
    std::uint64_t invisible = 0;
    std::uint64_t homoglyphs = 0;
    std::uint64_t mixed_script = 0;
};

struct TokenSmugglingDetector : kit::Module<TokenSmugglingDetector, types::AiAlert> {
    static constexpr auto components = kit::components({{"token_smuggling_detector", 4_MiB}});
    static constexpr std::string_view cache_name = "smuggle_cache";

    guard_holders::TextCache cache{50'000};
    guard_holders::TrackedItems pruned;
    double threshold = 0.65;
    std::uint64_t max_invisible_run = 2;
    std::uint64_t max_scripts_per_token = 3;
    guard_holders::ContentStore payloads{5'000};
    guard_holders::ScoreHistory history;
    kit::Locked<kit::Map<std::string, TokenStats>> sources;
    kit::Counters<8> counters{};
    bool normalise_first = true;  // beside `enabled`
};

}  // namespace tessik_ai::token_smuggling_detector
