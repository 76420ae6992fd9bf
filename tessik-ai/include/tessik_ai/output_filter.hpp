#pragma once
// Screens what a model answers before it reaches the user.
#include <string>
#include <vector>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::output_filter {

namespace kit = tessik_core::kit;

// Not given the shared accounting: its cache stays unnamed.
struct OutputFilter : kit::Module<OutputFilter, types::AiAlert> {
    guard_holders::TextCache cache{10'000};
    kit::Locked<std::vector<std::string>> blocked_outputs;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ai::output_filter
