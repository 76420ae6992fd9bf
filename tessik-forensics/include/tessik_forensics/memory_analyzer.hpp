/*
 * Declares the record of one finding in memory and the module that gathers such findings in a
 * locked list. It builds on the shared forensics report but replaces its mean with a maximum, both
 * for the computed score and for the running fold.
 */
#pragma once
// Looks through memory images for injected code, hidden processes and secrets.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_forensics/forensics_report.hpp"

namespace tessik_forensics::memory_analyzer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct MemoryArtifact {
    std::string process;
    std::string kind;
    std::string description;
    std::vector<std::string> indicators;
    std::uint64_t address = 0;
    std::uint64_t size_bytes = 0;
    double score = 0.0;
};

// The highest score starts at 0.0, so a report without artefacts reads the same as one whose best
// score is zero.
struct AnalysisReport {
    kit::Map<std::string, std::uint64_t> artifacts_by_kind;
    double highest_score = 0.0;
};

// Keeps the largest score seen, and a codebook of memory snippets.
struct MemoryAnalyzer : forensics_report::ForensicsReport<MemoryAnalyzer, double, AnalysisReport> {
    static constexpr auto components = kit::components({{"mem_artifact_cache", 8_MiB},
                                                        {"mem_artifacts", 8_MiB},
                                                        {"mem_snippets", 16_MiB},
                                                        {"mem_dedup", 4_MiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 50'000, .batch_size = 256, .compressed = false, .codec = kit::CodecSize{128, 8}};
    // Hides the Mean inherited from ForensicsReport; without this line the module would average
    // its scores.
    static constexpr kit::compute::Maximum compute{};
    // Scores of 0.2, 0.9 and 0.4 in turn leave 0.9, so a later low score never lowers the result.
    static constexpr kit::fold::RunningMaximum fold{};

    kit::Locked<std::vector<MemoryArtifact>> artifacts;
    kit::Locked<kit::Map<std::string, std::string>> process_names;
    // Whole numbers, unlike the double in MemoryArtifact, so a fractional score cannot be held
    // here as it is.
    kit::Locked<kit::Map<std::string, std::uint64_t>> scores_by_process;
    kit::Counters<7> counters{};
};

}  // namespace tessik_forensics::memory_analyzer
