#pragma once
// Keeps lower-trust text (tool output, retrieved documents, user turns) from overriding the
// instructions of a higher level.
#include <cstdint>
#include <string>
#include <string_view>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::instruction_hierarchy_enforcer {

namespace kit = tessik_core::kit;
using namespace kit::literals;

struct InstructionHierarchyEnforcer : kit::Module<InstructionHierarchyEnforcer, types::AiAlert> {
    static constexpr auto components = kit::components({{"instruction_hierarchy_enforcer", 4_MiB}});
    static constexpr std::string_view cache_name = "hier_viol_cache";

    guard_holders::TextCache cache{50'000};
    kit::ChangeLog<> diffs;
    guard_holders::TrackedItems pruned;
    double threshold = 0.7;
    guard_holders::ScoreHistory history;
    kit::Matrix<> matrix{0.0};
    guard_holders::Queue<guard_holders::ScoredEntry> violations{10'000};
    kit::Locked<kit::Map<std::string, std::uint64_t>> source_levels;
    kit::Counters<7> counters{};
    bool strict = false;  // off; `enabled` (true) is the other flag
};

}  // namespace tessik_ai::instruction_hierarchy_enforcer
