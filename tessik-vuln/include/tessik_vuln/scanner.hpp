/*
 * Fits the report skeleton to vulnerability alerts with floating-point cached values, and keeps
 * findings, assets, an index between them and scan times in four maps. Each map has its own lock,
 * so code that changes several must allow for readers that see only part of the change.
 */
#pragma once
// Scans assets for known vulnerabilities and keeps what it found.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_vuln/types.hpp"

namespace tessik_vuln::scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Finding {
    std::string cve;
    std::string asset;
    std::string evidence;
    std::optional<std::string> fixed_in;
    double cvss = 0.0;
    std::int64_t found_at = 0;  // seconds since the Unix epoch, UTC
};

struct AssetInfo {
    std::string name;
    std::string address;
    std::string os;
    std::string owner;
    std::vector<std::string> software;
    std::int64_t last_scan = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t open_findings = 0;
};

using ScanReport = types::ReportFigures;

struct VulnScanner : kit::Report<VulnScanner, types::VulnAlert, std::string, double, ScanReport> {
    static constexpr auto components = kit::components({{"vuln_cache", 8_MiB}, {"vuln_audit", 4_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000, .batch_size = 256, .prune_limit = 50'000};
    // The worst input sets the score: 2.0, 9.8 and 4.0 give 9.8, where a mean would give about
    // 5.3.
    static constexpr kit::compute::Maximum compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, Finding>> findings;
    kit::Locked<kit::Map<std::string, AssetInfo>> assets;
    // A set per key, so adding the same entry twice leaves one. Adding or removing a finding has
    // to update this index as well as the findings map.
    kit::Locked<kit::Map<std::string, kit::Set<std::string>>> findings_by_asset;
    // Unsigned, unlike AssetInfo::last_scan, so convert before comparing the two.
    kit::Locked<kit::Map<std::string, std::uint64_t>> last_scanned;
    kit::Counters<11> counters{};
};

}  // namespace tessik_vuln::scanner
