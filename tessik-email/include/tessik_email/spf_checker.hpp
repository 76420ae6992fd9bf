#pragma once
// Checks that a message's sending host is one its domain's SPF record allows.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_email/types.hpp"

namespace tessik_email::spf_checker {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SpfReport {
    std::uint64_t checks = 0;
    std::uint64_t passes = 0;
    std::uint64_t failures = 0;
    double pass_share = 0.0;
    std::int64_t generated_at = 0;
};

struct SpfChecker : kit::Report<SpfChecker, types::EmailAlert, std::string, std::string, SpfReport> {
    static constexpr auto components = kit::components({{"spf_cache", 2_MiB}, {"spf_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .history_limit = 2'048, .prune_limit = 50'000};
    static constexpr kit::compute::FractionAtLeast compute{.t = 1.0};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    kit::Locked<kit::Map<std::string, std::string>> spf_records;  // domain -> record text
    kit::Counters<6> counters{};
};

}  // namespace tessik_email::spf_checker
