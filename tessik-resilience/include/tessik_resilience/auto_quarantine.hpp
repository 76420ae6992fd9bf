/*
 * Pairs each kind of threat with a containment level in a fixed table, and declares the module
 * that loads the table into a locked map when constructed. Quarantined items are recorded under
 * text keys, next to text sets and counts per text. The smoothing weights are declared here
 * because ResilienceReport is a plain alias and adds none.
 */
#pragma once
// Decides how hard to contain a threat by its kind, and keeps the quarantined items.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_resilience/resilience_report.hpp"

namespace tessik_resilience::auto_quarantine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Values follow the order of writing, from 0 for Ransomware to 9 for Wiper. The containment test
// indexes the table by them, so a new kind belongs at the end.
enum class ThreatKind : std::uint8_t {
    Ransomware, Trojan, Worm, Adware, Spyware, Unwanted, Suspicious, Rootkit, Exploit, Wiper,
};

// No kind of the table maps to `None`: every known threat is at least monitored.
enum class Containment : std::uint8_t { None, Monitor, Isolate, Quarantine };

struct CodeRow {
    ThreatKind kind;
    Containment containment;
};

// Rows stand in enum order, so row 7 is Rootkit, which maps to Quarantine.
inline constexpr std::array<CodeRow, 10> kContainmentTable{{
    {ThreatKind::Ransomware, Containment::Quarantine},
    {ThreatKind::Trojan, Containment::Isolate},
    {ThreatKind::Worm, Containment::Isolate},
    {ThreatKind::Adware, Containment::Monitor},
    {ThreatKind::Spyware, Containment::Isolate},
    {ThreatKind::Unwanted, Containment::Monitor},
    {ThreatKind::Suspicious, Containment::Monitor},
    {ThreatKind::Rootkit, Containment::Quarantine},
    {ThreatKind::Exploit, Containment::Isolate},
    {ThreatKind::Wiper, Containment::Quarantine},
}};

using QuarantineReport = types::ReportFigures;

struct QuarantineRecord {
    std::string original_path;
    std::string vault_path;
    std::string reason;
    std::vector<std::string> indicators;
    std::uint64_t size = 0;
    std::uint64_t digest = 0;
    std::int64_t quarantined_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t released_at = 0;
    std::uint64_t pid = 0;
    // `kind` and `containment` are plain integers here, so the compiler does not check them
    // against the enums.
    std::uint64_t kind = 0;
    std::uint64_t containment = 0;
    std::uint64_t restores = 0;
};

struct AutoQuarantine : resilience_report::ResilienceReport<AutoQuarantine, bool, QuarantineReport> {
    static constexpr auto components =
        kit::components({{"quarantine_cache", 2_MiB}, {"quarantine_audit", 2_MiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 10'000, .history_limit = 2'048, .prune_limit = 50'000};
    // The result has a floor of zero: -3.0 and -1.0 give 0.0. A NaN beside 2.0 is passed over,
    // giving 2.0.
    static constexpr kit::compute::Maximum compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    AutoQuarantine();  // loads the containment table

    kit::Locked<kit::Map<std::string, QuarantineRecord>> records;
    kit::Locked<kit::Set<std::string>> exempt_paths;
    kit::Locked<kit::Set<std::string>> pending;
    kit::Locked<kit::Map<ThreatKind, Containment>> containment;
    resilience_report::CountMap by_kind;
    resilience_report::CountMap by_path;
    kit::Counters<10> counters{};
};

}  // namespace tessik_resilience::auto_quarantine
