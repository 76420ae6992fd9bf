#pragma once
// Keeps the software bills of materials of the organisation's products.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_supply_chain/supply_window.hpp"

namespace tessik_supply_chain::sbom_manager {
namespace kit = tessik_core::kit;
using namespace std::chrono_literals;

struct Sbom {
    std::string product;
    std::string format;
    std::vector<std::string> components;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

using SbomWindowSummary = supply_window::Summary;

struct SbomManager : supply_window::SupplyWindow<SbomManager> {
    static constexpr kit::WindowParams params = supply_window::params(7'776'000s);
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};
    kit::Locked<kit::Map<std::string, Sbom>> sboms;
    kit::Counters<2> counters{};
};

}  // namespace tessik_supply_chain::sbom_manager
