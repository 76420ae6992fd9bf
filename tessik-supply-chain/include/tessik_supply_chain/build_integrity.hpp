#pragma once
// Keeps build records and checks that what was built matches what was declared.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_supply_chain/supply_window.hpp"

namespace tessik_supply_chain::build_integrity {
namespace kit = tessik_core::kit;
using namespace std::chrono_literals;

struct BuildRecord {
    std::string id;
    std::string source_digest;
    std::string output_digest;
    std::string builder;
    std::int64_t built_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t steps = 0;
};

using BuildWindowSummary = supply_window::Summary;

struct BuildIntegrity : supply_window::SupplyWindow<BuildIntegrity> {
    static constexpr kit::WindowParams params = supply_window::params(2'592'000s);
    static constexpr kit::compute::PercentZero compute{};
    kit::Locked<std::vector<BuildRecord>> builds;
    kit::Locked<kit::Map<std::string, std::string>> expected_digests;
    kit::Counters<2> counters{};
};

}  // namespace tessik_supply_chain::build_integrity
