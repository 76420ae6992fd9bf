/*
 * Holds the policies, trust scores, verification figures and session starts in separately locked
 * members, over a report base whose score and stream both begin at 0.5.
 */
#pragma once
// Zero-trust access: every request is weighed against the policies and the requester's trust.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_microseg/types.hpp"

namespace tessik_microseg::zero_trust_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ZtReport {
    std::uint64_t requests = 0;
    std::uint64_t denied = 0;
    double mean_trust = 0.0;
    std::int64_t generated_at = 0;
};

struct ZtPolicy {
    std::string name;
    std::string source;
    std::string destination;
    std::vector<std::uint16_t> ports;
    double min_trust = 0.0;
    std::uint32_t priority = 0;
    // Starts false, so a policy has to ask for access explicitly.
    bool allow = false;
};

struct TrustScore {
    double score = 0.0;
    std::int64_t updated_at = 0;
};

struct ZeroTrustEngine : kit::Report<ZeroTrustEngine, types::MicrosegAlert, std::string, bool, ZtReport> {
    static constexpr auto components = kit::components({{"zt_cache", 4_MiB}, {"zt_audit", 8_MiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 50'000, .batch_size = 256, .initial = 0.5, .prune_limit = 50'000};
    // Equal to the stream's initial value above, so both figures agree before any input; change
    // the two together.
    static constexpr kit::compute::Mean compute{.empty = 0.5};
    // Half the step of the sibling engines' 0.1: a sample of 0 moves the starting 0.5 only to
    // 0.475.
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    kit::Locked<std::vector<ZtPolicy>> policies;
    kit::Locked<kit::Map<std::string, std::uint64_t>> last_verified;
    kit::Locked<kit::Map<std::string, TrustScore>> trust_scores;
    kit::Locked<kit::Map<std::uint64_t, std::uint64_t>> session_starts;  // session id -> start time
    // A plain number outside the lock on the policies, so replacing them does not advance it by
    // itself.
    std::uint64_t policy_version = 1;
    kit::Counters<2> counters{};
};

}  // namespace tessik_microseg::zero_trust_engine
