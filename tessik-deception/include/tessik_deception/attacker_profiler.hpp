#pragma once
// Builds profiles of attackers from what they did to the decoys.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_deception/types.hpp"

namespace tessik_deception::attacker_profiler {
namespace kit = tessik_core::kit;

struct ProfileWindowSummary {
    std::uint64_t count = 0;  // samples over all batches
    std::uint64_t distinct_attackers = 0;
};

struct AttackerProfile {
    std::string address;
    std::vector<std::string> techniques;
    std::vector<std::string> decoys_touched;
    std::vector<std::string> tools;
    std::int64_t first_seen = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_seen = 0;
    double threat_score = 0.0;
};

// Not given the shared accounting: its cache stays unnamed.
struct AttackerProfiler : kit::Window<AttackerProfiler, types::DeceptionAlert, std::string, std::uint64_t,
                                      ProfileWindowSummary> {
    static constexpr kit::WindowParams params{
        .cache_capacity = 10'000, .prune_limit = 50'000, .max_age = kit::max_age_from_seconds(86'400)};
    static constexpr kit::compute::PercentAbove compute{};

    kit::Locked<kit::Map<std::string, AttackerProfile>> profiles;
    kit::Counters<2> counters{};
};

}  // namespace tessik_deception::attacker_profiler
