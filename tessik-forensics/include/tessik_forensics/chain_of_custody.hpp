/*
 * Declares the record of one hand-over and the module that keeps such records in lists under text
 * keys. Holders, last sequence numbers and tallies sit in maps beside those lists, and three of
 * the tallies have the same names and types as the maps of CustodyReport. Each table has its own
 * lock, so an update that spans several of them is not one atomic step.
 */
#pragma once
// Records every hand that evidence passes through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_forensics/forensics_report.hpp"

namespace tessik_forensics::chain_of_custody {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// The sequence gives entries an order that does not depend on timestamps, which may be equal.
struct CustodyEntry {
    std::string evidence;
    std::string from;
    std::string to;
    std::string action;
    std::string location;
    std::string purpose;
    std::string digest;
    std::string signature;
    std::int64_t timestamp = 0;
    std::uint64_t sequence = 0;
};

struct CustodyReport {
    kit::Map<std::string, std::uint64_t> transfers_by_custodian;
    kit::Map<std::string, std::uint64_t> transfers_by_location;
    kit::Map<std::string, std::uint64_t> breaks_by_evidence;
    std::uint64_t transfers = 0;
};

struct ChainOfCustody : forensics_report::ForensicsReport<ChainOfCustody, std::size_t, CustodyReport> {
    static constexpr auto components = kit::components({{"custody_cache", 4_MiB}, {"custody_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .batch_size = 256, .prune_limit = 50'000};
    // The weights add up to 1, so the average stays on the scale of the values fed in.
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<kit::Map<std::string, std::vector<CustodyEntry>>> chains;
    kit::Locked<kit::Map<std::string, std::string>> holders;
    kit::Locked<kit::Map<std::string, std::uint64_t>> last_sequence;
    kit::Locked<kit::Map<std::string, std::uint64_t>> transfers_by_custodian;
    kit::Locked<kit::Map<std::string, std::uint64_t>> transfers_by_location;
    kit::Locked<kit::Map<std::string, std::uint64_t>> breaks_by_evidence;
    kit::Counters<8> counters{};
};

}  // namespace tessik_forensics::chain_of_custody
