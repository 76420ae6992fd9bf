#pragma once
// Notices agents that probe for capabilities they were not given: per session, the tools tried,
// how often, and the scores that follow.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/dedup.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>

#include "tessik_ai/tracked_record.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::capability_probe_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SessionProfile {
    std::vector<std::int64_t> probe_times;
    std::deque<std::string> recent_tools;
    kit::Map<std::string, std::uint64_t> tool_attempts;
    kit::Map<std::string, std::string> denials;  // tool -> the reason it was refused
    std::int64_t started_at = 0;
    double probe_score = 0.0;
};

using ProbeStore = tessik_core::DedupStore<std::string, kit::Blob>;

struct CapabilityProbeDetector : kit::Module<CapabilityProbeDetector, types::AiAlert> {
    static constexpr auto components = kit::components({{"capability_probe_detector", 4_MiB}});
    static constexpr std::string_view cache_name = "probe_detect_cache";

    kit::Cache<std::string, std::uint64_t> cache{30'000};
    kit::Pruned<TrackedRecord> pruned{5'000, std::nullopt};
    double probe_threshold = 0.7;
    std::uint64_t denials_before_alert = 3;
    kit::Locked<ProbeStore> payloads{ProbeStore::with_capacity(5'000)};
    kit::History<double> history{8, 64};
    kit::Matrix<> matrix{0.0};
    kit::Locked<kit::Map<std::string, SessionProfile>> sessions;
    kit::Locked<kit::Map<std::string, std::uint64_t>> flagged_agents;
    kit::Counters<6> counters{};
    std::uint32_t escalation_limit = 5;
};

}  // namespace tessik_ai::capability_probe_detector
