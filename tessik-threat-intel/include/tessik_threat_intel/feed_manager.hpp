/*
 * Declares the state of a report module for threat feeds, with a guarded map of sources and a mean
 * as its scoring rule.
 */
#pragma once
// Keeps the subscribed threat feeds and when each was last fetched.
#include <chrono>
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_threat_intel/types.hpp"

namespace tessik_threat_intel::feed_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

struct FeedSource {
    std::string url;
    std::string format;
    // Unsigned, while `last_fetch` is signed. Comparing a negative elapsed time with it directly
    // would turn that time into a huge number.
    std::uint64_t interval_secs = 0;
    std::int64_t last_fetch = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t indicators = 0;
};

using FeedReport = types::ReportFigures;

struct FeedManager : kit::Report<FeedManager, types::ThreatAlert, std::string, std::uint64_t, FeedReport> {
    static constexpr auto components = kit::components({{"feed_cache", 4_MiB}, {"feed_audit", 256_KiB}});
    // The age limit of 86,400 seconds is one day.
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 10'000, .max_age = 86'400s};
    static constexpr kit::compute::Mean compute{};
    // The weights add up to one: an average of 50 and a new value of 100 give 55.
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, FeedSource>> feeds;
    kit::Counters<1> counters{};
};

}  // namespace tessik_threat_intel::feed_manager
