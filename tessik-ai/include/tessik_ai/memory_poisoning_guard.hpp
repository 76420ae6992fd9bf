#pragma once
// Guards an agent's long-term memory against writes that plant instructions or false facts.
#include <cstdint>
#include <string>
#include <string_view>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::memory_poisoning_guard {

namespace kit = tessik_core::kit;
using namespace kit::literals;

// Who wrote into one memory store, and how it was judged.
struct MemoryWriter {
    std::uint64_t writes = 0;
    std::uint64_t rejected = 0;
    double trust = 1.0;
};

struct MemoryPoisoningGuard : kit::Module<MemoryPoisoningGuard, types::AiAlert> {
    static constexpr auto components = kit::components({{"memory_poisoning_guard", 6_MiB}});
    static constexpr std::string_view cache_name = "mem_poison_cache";

    guard_holders::TextCache cache{50'000};
    kit::ChangeLog<> diffs;
    double injection_threshold = 0.72;
    double trust_floor = 0.35;
    std::uint64_t max_writes_per_session = 50;
    guard_holders::ContentStore entries_by_content{10'000};
    guard_holders::ScoreHistory history;
    guard_holders::TrackedItems pruned;
    kit::Matrix<> matrix{0.0};
    kit::Locked<kit::Map<std::string, std::string>> entry_writers;
    kit::Locked<kit::Map<std::string, MemoryWriter>> writers;
    guard_holders::Queue<guard_holders::TimedEntry> entries{10'000};
    guard_holders::Queue<std::string> quarantined{10'000};
    kit::Counters<9> counters{};
};

}  // namespace tessik_ai::memory_poisoning_guard
