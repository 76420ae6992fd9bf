/*
 * Declares the written report of a case and the engine that keeps such reports in a locked list,
 * beside a cache of up to 10,000 counts under text keys.
 */
#pragma once
// Writes up the findings of an investigation.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_forensics/types.hpp"

namespace tessik_forensics::report_writer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Findings and evidence are separate lists, and nothing in the type ties an entry of one to an
// entry of the other.
struct ForensicReport {
    std::string id;
    std::string case_id;
    std::string author;
    std::string summary;
    std::vector<std::string> findings;
    std::vector<std::string> evidence;
    std::int64_t written_at = 0;
    bool final = false;
};

struct ReportWriter : kit::SmallEngine<ReportWriter, types::ForensicAlert, std::string, std::uint64_t> {
    static constexpr auto components = kit::components({{"report_writer", 4_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;

    kit::Locked<std::vector<ForensicReport>> reports;
    kit::Counters<1> counters{};
};

}  // namespace tessik_forensics::report_writer
