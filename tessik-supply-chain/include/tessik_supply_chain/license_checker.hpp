/*
 * Declares a windowed module that holds the restricted licence identifiers, from the built-in
 * table to the set its constructor fills.
 */
#pragma once
// Flags dependencies released under licences that are restricted for them.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "tessik_supply_chain/supply_window.hpp"

namespace tessik_supply_chain::license_checker {
namespace kit = tessik_core::kit;
using namespace std::chrono_literals;

// SPDX identifiers, matched whole and case-sensitively.
inline constexpr std::array<std::string_view, 12> kRestrictedLicences{
    "GPL-2.0",      "GPL-3.0",      "AGPL-3.0",        "EUPL-1.2",        "SSPL-1.0",    "OSL-3.0",
    "CC-BY-SA-4.0", "CC-BY-NC-4.0", "CC-BY-NC-SA-4.0", "CC-BY-NC-ND-4.0", "Elastic-2.0", "BSL-1.1",
};

using LicenseWindowSummary = supply_window::Summary;

struct LicenseChecker : supply_window::SupplyWindow<LicenseChecker> {
    // 604,800 seconds is seven days.
    static constexpr kit::WindowParams params = supply_window::params(604'800s);
    // The values are unsigned counts, so above zero means at least one. Counts of 0, 2, 0 and 5
    // give 50 per cent.
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};

    LicenseChecker();

    // Owns its strings, so changing this set leaves the constant table untouched.
    kit::Locked<kit::Set<std::string>> restricted;
    kit::Counters<2> counters{};
};

}  // namespace tessik_supply_chain::license_checker
