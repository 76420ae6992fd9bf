/*
 * Keeps reference digests by key, the comparisons made against them and a running tally per key.
 * The module's value type is text, unlike the flag that the drift detector passes to the same
 * BackupReport base.
 */
#pragma once
// Compares system images with their known-good golden images.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_backup/backup_report.hpp"

namespace tessik_backup::golden_image_comparator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ImageComparison {
    std::string image;
    std::string golden;
    std::string difference;
    std::int64_t compared_at = 0;
    // A record whose similarity was never filled in reads as having none at all.
    double similarity = 0.0;
};

struct ImageStats {
    std::uint64_t comparisons = 0;
    std::uint64_t mismatches = 0;
    std::int64_t last_compared = 0;
};

struct ImageReport {
    std::uint64_t images = 0;
    std::uint64_t mismatches = 0;
};

struct GoldenImageComparator : backup_report::BackupReport<GoldenImageComparator, std::string, ImageReport> {
    static constexpr auto components = kit::components({{"golden_cache", 2_MiB}, {"golden_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000};
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100};

    kit::Locked<kit::Map<std::string, std::string>> golden_digests;
    // As a list it can keep several comparisons of the same image, whereas `stats` folds them into
    // one entry per key. It has no bound of its own in this declaration, so whoever appends also
    // decides when entries go.
    kit::Locked<std::vector<ImageComparison>> comparisons;
    kit::Locked<kit::Map<std::string, ImageStats>> stats;
    kit::Counters<2> counters{};
};

}  // namespace tessik_backup::golden_image_comparator
