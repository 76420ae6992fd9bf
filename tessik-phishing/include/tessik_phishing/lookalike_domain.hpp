#pragma once
// Watches for registered domains that imitate protected ones.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_phishing/scored_report.hpp"

namespace tessik_phishing::lookalike_domain {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct LookalikeDomain {
    std::string domain;
    std::string imitates;
    double similarity = 0.0;
    std::int64_t first_seen = 0;
};

struct LookalikeReport {
    std::uint64_t checked = 0;
    std::uint64_t lookalikes = 0;
    std::int64_t generated_at = 0;
};

struct LookalikeDomainMonitor : scored_report::ScoredReport<LookalikeDomainMonitor, double, LookalikeReport> {
    static constexpr auto components = kit::components({{"lookalike_cache", 4_MiB}, {"lookalike_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};

    kit::Locked<kit::Set<std::string>> protected_domains;
    kit::Locked<std::vector<LookalikeDomain>> lookalikes;
    kit::Counters<2> counters{};
};

}  // namespace tessik_phishing::lookalike_domain
