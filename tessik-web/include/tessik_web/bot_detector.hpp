/*
 * Fits the report skeleton to web alerts with unsigned 64-bit cached values and its own report
 * record, and adds per-client state in five string-keyed maps. Each map has its own lock, so a
 * request that touches several is not recorded in one step. The request limit is set at
 * construction; the other settings are compile-time constants.
 */
#pragma once
// Tells automated clients from people by their request rhythm and fingerprints.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_web/types.hpp"

namespace tessik_web::bot_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ClientFingerprint {
    std::string user_agent;
    std::string tls_fingerprint;
    std::uint64_t requests = 0;
    std::int64_t first_seen = 0;
    double bot_score = 0.0;
};

struct BotReport {
    std::uint64_t clients = 0;
    std::uint64_t bots = 0;
    double bot_share = 0.0;
    std::int64_t generated_at = 0;
};

struct BotDetector : kit::Report<BotDetector, types::WebAlert, std::string, std::uint64_t, BotReport> {
    static constexpr auto components = kit::components({{"bot_cache", 4_MiB}, {"bot_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000, .batch_size = 256, .prune_limit = 100'000};
    // The mark itself counts: of 0.2, 0.4, 0.7 and 0.9, two reach it, which gives the fraction 0.5
    // and not the percentage 50.
    static constexpr kit::compute::FractionAtLeast compute{.t = 0.7};
    // Smoother than the 0.1 of the other web reports: from an average of 0, a new figure of 1
    // moves it to 0.05.
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    // Requests per client and minute from which a client is suspect; kept as given.
    explicit BotDetector(std::uint64_t requests_per_minute) : requests_per_minute(requests_per_minute) {}

    kit::Locked<kit::Map<std::string, std::uint64_t>> request_counts;
    kit::Locked<kit::Map<std::string, std::uint64_t>> last_request_at;
    kit::Locked<kit::Map<std::string, std::uint64_t>> challenges_failed;
    kit::Locked<kit::Map<std::string, std::uint64_t>> verified_until;
    kit::Locked<kit::Map<std::string, ClientFingerprint>> fingerprints;
    std::uint64_t requests_per_minute;
    kit::Counters<4> counters{};
};

}  // namespace tessik_web::bot_detector
