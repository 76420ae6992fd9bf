/*
 * Keeps a set of blocked hashes, a set of trusted origins and a list of scan results. It derives
 * from kit::Report directly and not from the BrowserWindow its sibling modules share, so it has to
 * name its own parameters, score, smoothing and counters.
 */
#pragma once
// Screens downloads by hash, origin and file type.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_browser/types.hpp"

namespace tessik_browser::download_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DownloadScanResult {
    std::string url;
    std::string file_name;
    std::string sha256;
    std::uint64_t size_bytes = 0;
    std::int64_t scanned_at = 0;
    // A result whose verdict was never stored reads as not blocked.
    bool blocked = false;
};

struct ScanReport {
    std::uint64_t scanned = 0;
    std::uint64_t blocked = 0;
    double risk = 0.0;
    std::int64_t generated_at = 0;
};

struct DownloadScanner : kit::Report<DownloadScanner, types::BrowserAlert, std::string, bool, ScanReport> {
    static constexpr auto components = kit::components({{"dl_cache", 4_MiB}, {"dl_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // Membership goes by exact text, so entries need the same form, letter case included, as the
    // hashes looked up.
    kit::Locked<kit::Set<std::string>> blocked_hashes;
    kit::Locked<kit::Set<std::string>> trusted_origins;
    kit::Locked<std::vector<DownloadScanResult>> results;
    kit::Counters<2> counters{};
};

}  // namespace tessik_browser::download_scanner
