/*
 * Keeps perimeter rules, traffic totals and last-checked figures in three string-keyed maps, each
 * locked on its own, over a report base whose per-key value is a bool. Reading a rule together
 * with its traffic therefore takes two separate accesses.
 */
#pragma once
// Perimeter rules around each workload: who may reach it, on which ports.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_microseg/types.hpp"

namespace tessik_microseg::micro_perimeter {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PerimeterReport {
    std::uint64_t checks = 0;
    std::uint64_t violations = 0;
    double compliance = 0.0;
    std::int64_t generated_at = 0;
};

struct PerimeterRule {
    std::string workload;
    std::string allowed_source;
    std::uint16_t port = 0;
    // Starts false, so allowing has to be stated when a rule is built.
    bool allow = false;
};

struct WorkloadTraffic {
    std::uint64_t bytes_in = 0;
    std::uint64_t bytes_out = 0;
    std::uint64_t connections = 0;
    std::uint64_t violations = 0;
    std::int64_t first_seen = 0;
    std::int64_t last_seen = 0;
};

struct MicroPerimeter : kit::Report<MicroPerimeter, types::MicrosegAlert, std::string, bool, PerimeterReport> {
    static constexpr auto components = kit::components({{"mperim_cache", 2_MiB}, {"mperim_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    // Gives 100 when there are no inputs at all.
    static constexpr kit::compute::Mean compute{.empty = 100.0};
    // The params set no initial value, so the average starts at 0 and climbs: two samples of 1.0
    // give 0.1, then 0.19.
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<kit::Map<std::string, PerimeterRule>> rules;
    kit::Locked<kit::Map<std::string, WorkloadTraffic>> traffic;
    kit::Locked<kit::Map<std::string, std::uint64_t>> last_checked;
    kit::Counters<2> counters{};
};

}  // namespace tessik_microseg::micro_perimeter
