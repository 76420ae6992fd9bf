/*
 * Declares the state for matching logged certificates against watched domains. Single findings are
 * kept as CtAnalysis records, while names, issuers and chains are kept in maps and sets keyed by
 * text. CtReport carries the totals, with a count for each issuer. Each container has its own
 * lock, so figures read from two of them may come from different moments.
 */
#pragma once
// Watches certificate-transparency logs for certificates issued to look-alike names.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_darkweb/types.hpp"

namespace tessik_darkweb::ct_watcher {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using TextSets = kit::Locked<kit::Map<std::string, kit::Set<std::string>>>;

struct CtAnalysis {
    std::string domain;
    std::string issuer;
    std::string fingerprint;
    std::vector<std::string> names;
    double similarity = 0.0;
    std::int64_t logged_at = 0;  // seconds since the Unix epoch, UTC
};

struct CtReport {
    kit::Map<std::string, std::uint64_t> certificates_by_issuer;
    std::uint64_t certificates = 0;
    std::uint64_t lookalikes = 0;
    std::int64_t generated_at = 0;
};

// The cache maps a certificate to the time it was logged.
struct CtWatcher : kit::Report<CtWatcher, types::DarkwebAlert, std::string, std::int64_t, CtReport> {
    static constexpr auto components = kit::components({{"ct_cache", 4_MiB}, {"ct_chains", 8_MiB}});
    // Switches .compressed off, which the breach monitor leaves at its default.
    static constexpr kit::ReportParams params{
        .cache_capacity = 50'000, .batch_size = 256, .prune_limit = 50'000, .compressed = false};
    static constexpr kit::compute::Maximum compute{};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    kit::Locked<kit::Set<std::string>> watched_domains;
    TextSets names_by_domain;
    kit::Locked<kit::Map<std::string, std::string>> issuers;
    // A plain vector: unlike the sets here, it keeps duplicates and grows until something removes
    // entries.
    kit::Locked<std::vector<CtAnalysis>> analyses;
    TextSets chains;
    // Has the same type as CtReport::certificates_by_issuer, so it can be copied there under one
    // read.
    kit::Locked<kit::Map<std::string, std::uint64_t>> issuer_counts;
    kit::Counters<7> counters{};
};

}  // namespace tessik_darkweb::ct_watcher
