/*
 * Keeps finished reports in a locked list on top of the kit's small engine. Unlike an engine with
 * a fixed cache size, this one receives its size at construction and remembers it.
 */
#pragma once
// Builds periodic security reports from the SIEM's figures.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::report_generator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using Tally = std::pair<std::string, std::uint64_t>;

struct SecurityReport {
    std::string id;
    std::string title;
    // A vector of pairs keeps the order in which entries were added, as a ranking needs, and does
    // not rule out a name occurring twice.
    std::vector<Tally> top_sources;
    std::vector<Tally> top_rules;
    std::string summary;
    std::int64_t period_start = 0;  // seconds since the Unix epoch, UTC
    std::int64_t period_end = 0;
    std::uint64_t events = 0;
    std::uint64_t alerts = 0;
    std::uint64_t critical = 0;
    std::int64_t generated_at = 0;
};

struct ReportGenerator : kit::SmallEngine<ReportGenerator, kit::NoAlerts, std::string, std::uint64_t> {
    static constexpr auto components = kit::components({{"report_generator", 4_MiB}});

    // The capacity sizes the cache.
    explicit ReportGenerator(std::uint64_t capacity) : SmallEngine(capacity), capacity(capacity) {}

    kit::Locked<std::vector<SecurityReport>> reports;
    // Does not limit the number of reports.
    std::uint64_t capacity;
};

}  // namespace tessik_siem::report_generator
