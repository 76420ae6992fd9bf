#pragma once
// Learns what each AI agent usually does: per-agent behaviour profiles, a stream of behaviour events
// folded into global statistics and a history of those statistics that merges two into one.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>
#include <tessik_core/vq_codec.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::agent_behavior_baseline {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct GlobalStats {
    std::uint64_t events = 0;
    // The agents profiled and the baseline's revision describe the record rather than its events,
    // so a merge keeps the later record's; anomalies add up.
    std::uint64_t profiled_agents = 0;
    std::uint64_t anomalies = 0;
    std::uint64_t revision = 0;
    std::int64_t earliest = 0;  // 0: none yet
    std::int64_t latest = 0;

    friend bool operator==(const GlobalStats&, const GlobalStats&) = default;
};

struct BehaviorEvent {
    std::string agent;
    std::string action;
    std::string resource;
    std::string session;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch; 0 when unknown
    std::uint64_t duration_ms = 0;
    std::uint64_t bytes = 0;
    std::uint64_t depth = 0;
};

struct BehaviorProfile {
    std::string agent;
    kit::Map<std::string, std::uint64_t> action_counts;
    kit::Map<std::string, std::uint64_t> resource_counts;
    double mean_rate = 0.0;
    double deviation = 0.0;
    std::uint64_t samples = 0;
};

// Adds a batch of events to the statistics: their count and the time span they cover.
void fold_behavior(GlobalStats& stats, std::span<const BehaviorEvent> batch);
// The statistics of both records together.
GlobalStats merge_global_stats(const GlobalStats& first, const GlobalStats& second);

struct AgentBehaviorBaseline : kit::Module<AgentBehaviorBaseline, types::AiAlert> {
    static constexpr auto components = kit::components({{"agent_behavior_baseline", 6_MiB}});
    static constexpr bool no_cache = true;

    kit::Locked<kit::Map<std::string, BehaviorProfile>> profiles;
    kit::Locked<kit::Map<std::string, std::string>> agent_roles;
    kit::Locked<kit::Map<std::string, std::vector<agent_holders::TimedCount>>> activity;
    kit::Stream<BehaviorEvent, GlobalStats> events{200, fold_behavior, GlobalStats{}};
    kit::Locked<tessik_core::VqCodec> codec{128, 16};
    kit::Locked<kit::Map<std::string, std::vector<BehaviorProfile>>> role_profiles;
    kit::History<GlobalStats> stats_history{6, 20, merge_global_stats};
    kit::Locked<kit::Map<std::string, std::vector<BehaviorProfile>>> profile_versions;
    double deviation_limit = 3.0;
    double learning_rate = 0.3;
    std::uint64_t min_samples = 50;
    kit::Counters<3> counters{};
};

}  // namespace tessik_ai::agent_behavior_baseline
