#pragma once
// What the PLC integrity monitor and the safety validator share: the controllers they keep, the
// share of readings below one half as their score, and the 0.1 moving average. They differ only in
// their cache size, report record and components.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ot/types.hpp"

namespace tessik_ot::controller_report {
namespace kit = tessik_core::kit;

struct Controller {
    std::string id;
    std::string vendor;
    std::string program_digest;
    std::uint64_t changes = 0;
    std::int64_t verified_at = 0;
};

struct ControllerTally {
    std::uint64_t scans = 0;
    std::uint64_t mismatches = 0;
    std::uint64_t trips = 0;
    std::int64_t last_mismatch = 0;
};

// The checkpoint record, a type of its own for each of the two modules.
template <typename Module>
struct ControllerReport {
    std::uint64_t controllers = 0;
    std::uint64_t mismatches = 0;
    double intact = 0.0;
    std::int64_t generated_at = 0;
};

template <typename Self, typename Record>
struct ControllerWatch : kit::Report<Self, types::OtAlert, std::string, std::string, Record> {
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, Controller>> controllers;
    kit::Locked<kit::Map<std::string, ControllerTally>> tallies;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ot::controller_report
