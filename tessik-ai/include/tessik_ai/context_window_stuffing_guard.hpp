#pragma once
// Notices a context window being filled with padding or repetition to push instructions out of it.
#include <cstdint>
#include <string>
#include <string_view>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::context_window_stuffing_guard {

namespace kit = tessik_core::kit;
using namespace kit::literals;

// How one conversation uses its window.
struct WindowUse {
    std::uint64_t tokens = 0;
    std::uint64_t filler_tokens = 0;
    std::uint64_t repeated_blocks = 0;
    double fill = 0.0;
};

struct ContextWindowStuffingGuard : kit::Module<ContextWindowStuffingGuard, types::AiAlert> {
    static constexpr auto components = kit::components({{"context_window_stuffing_guard", 4_MiB}});
    static constexpr std::string_view cache_name = "stuffing_noise_cache";

    guard_holders::TextCache cache{30'000};
    kit::ChangeLog<> diffs;
    guard_holders::TrackedItems pruned;
    double fill_warning = 0.75;
    double fill_critical = 0.9;
    double noise_ratio = 0.3;
    double repetition_ratio = 0.2;
    guard_holders::ScoreHistory history;
    kit::Locked<kit::Map<std::string, WindowUse>> windows;
    kit::Counters<4> counters{};
};

}  // namespace tessik_ai::context_window_stuffing_guard
