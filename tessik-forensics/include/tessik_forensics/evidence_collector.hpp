/*
 * Declares the record of one piece of evidence and the collector that stores such records in a
 * map. Lists by case, digests and tallies are kept beside it as tables of their own, each behind
 * its own lock. Code that adds or removes evidence therefore has to bring each of them up to date
 * itself.
 */
#pragma once
// Collects digital evidence with its provenance.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_forensics/forensics_report.hpp"

namespace tessik_forensics::evidence_collector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Starts unsealed. Facts without a member of their own can go into metadata, which holds one text
// value for each key.
struct Evidence {
    std::string id;
    std::string case_id;
    std::string kind;
    std::string source;
    std::string collected_by;
    std::string digest;
    std::string storage_path;
    std::optional<std::string> notes;
    std::vector<std::string> tags;
    kit::Map<std::string, std::string> metadata;
    std::uint64_t size_bytes = 0;
    std::int64_t collected_at = 0;
    bool sealed = false;
};

// The collector has no tally named items_by_case, only the lists in evidence_by_case; the other
// three maps have counterparts of the same name.
struct EvidenceReport {
    kit::Map<std::string, std::uint64_t> items_by_case;
    kit::Map<std::string, std::uint64_t> items_by_kind;
    kit::Map<std::string, std::uint64_t> items_by_source;
    kit::Map<std::string, std::uint64_t> bytes_by_case;
    std::uint64_t items = 0;
};

struct EvidenceCollector : forensics_report::ForensicsReport<EvidenceCollector, std::uint64_t, EvidenceReport> {
    static constexpr auto components = kit::components({{"evidence_cache", 8_MiB}, {"evidence_audit", 4_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .batch_size = 256, .prune_limit = 50'000};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    kit::Locked<kit::Map<std::string, Evidence>> evidence;
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> evidence_by_case;
    kit::Locked<kit::Map<std::string, std::string>> digests;
    kit::Locked<kit::Map<std::string, std::uint64_t>> items_by_kind;
    kit::Locked<kit::Map<std::string, std::uint64_t>> items_by_source;
    kit::Locked<kit::Map<std::string, std::uint64_t>> bytes_by_case;
    kit::Counters<6> counters{};
};

}  // namespace tessik_forensics::evidence_collector
