/*
 * Declares recorded digests, sealed groups of them, and counters for checks and failures.
 * IntegrityChecker takes its smoothing and alert type from DataReport and caches text by text key.
 * Each map has its own lock, so a failure count and a check count read one after the other may not
 * belong together.
 */
#pragma once
// Checks stored data against recorded digests.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_data/data_report.hpp"

namespace tessik_data::integrity_checker {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct FileDigest {
    std::string path;
    // Kept beside the digest because digests can be compared only when made by the same algorithm.
    std::string algorithm;
    std::string digest;
    std::uint64_t size_bytes = 0;
    std::int64_t recorded_at = 0;
};

struct DigestSet {
    std::string owner;
    std::vector<std::string> members;
    std::int64_t sealed_at = 0;
    bool sealed = false;
};

struct IntegrityReport {
    std::uint64_t checked = 0;
    std::uint64_t mismatches = 0;
    double intact_fraction = 0.0;
};

struct IntegrityChecker : data_report::DataReport<IntegrityChecker, std::string, IntegrityReport> {
    static constexpr auto components =
        kit::components({{"integrity_cache", 4_MiB}, {"integrity_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000, .prune_limit = 50'000};
    // The threshold is the full 1.0, so a sample of 0.99 does not count: 1, 1, 0.99 and 1 give
    // 0.75.
    static constexpr kit::compute::FractionAtLeast compute{.t = 1.0};

    kit::Locked<kit::Map<std::string, FileDigest>> digests;
    kit::Locked<kit::Map<std::string, DigestSet>> digest_sets;
    kit::Locked<kit::Map<std::string, std::string>> baselines;
    kit::Locked<kit::Map<std::string, std::uint64_t>> checks;
    kit::Locked<kit::Map<std::string, std::uint64_t>> failures;
    kit::Counters<6> counters{};
};

}  // namespace tessik_data::integrity_checker
