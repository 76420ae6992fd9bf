#pragma once
// Weighs a prompt against a table of injection phrases (instruction overrides, persona hijacks,
// system-prompt extraction, delimiter tricks, exfiltration requests, encoded payloads).
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::prompt_guard {

namespace kit = tessik_core::kit;

struct Phrase {
    std::string phrase;  // lower case, matched as written (trailing spaces included)
    std::string category;
    double weight = 0.0;
};

// Not given the shared accounting: its cache stays unnamed.
struct PromptGuard : kit::Module<PromptGuard, types::AiAlert> {
    PromptGuard();  // loads the built-in phrase table

    guard_holders::TextCache cache{10'000};
    kit::Locked<std::vector<Phrase>> phrases;
    kit::Counters<2> counters{};
    double detection_threshold = 0.7;
};

}  // namespace tessik_ai::prompt_guard
