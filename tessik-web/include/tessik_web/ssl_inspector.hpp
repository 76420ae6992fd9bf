/*
 * Fits the report skeleton to web alerts with signed 64-bit cached values and its own report
 * record, and adds a locked map of certificates by host. Budgets, limits, scoring and smoothing
 * are compile-time constants.
 */
#pragma once
// Inspects the certificates and protocol versions of TLS connections.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_web/types.hpp"

namespace tessik_web::ssl_inspector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct CertificateInfo {
    std::string subject;
    std::string issuer;
    std::string protocol;
    std::int64_t not_after = 0;
    std::uint32_t key_bits = 0;
    bool self_signed = false;
};

struct SslReport {
    std::uint64_t connections = 0;
    std::uint64_t weak = 0;
    double strong_share = 0.0;
    std::int64_t generated_at = 0;
};

struct SslInspector : kit::Report<SslInspector, types::WebAlert, std::string, std::int64_t, SslReport> {
    static constexpr auto components = kit::components({{"ssl_cache", 4_MiB}, {"ssl_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .prune_limit = 50'000};
    // Counts the inputs under the mark, so lower is better: with weak passed as 1 and strong as 0,
    // the inputs 0, 0, 0, 1 score 75. No inputs score 100, as nothing weak was seen.
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100.0};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<kit::Map<std::string, CertificateInfo>> certificates;  // host -> last certificate seen
    kit::Counters<3> counters{};
};

}  // namespace tessik_web::ssl_inspector
