#pragma once
// Flags dependencies released under licences that are restricted for them.
#include <array>
#include <string_view>

namespace tessik_supply_chain::license_checker {

// SPDX identifiers, matched whole and case-sensitively.
inline constexpr std::array<std::string_view, 12> kRestrictedLicences{
    "GPL-2.0",      "GPL-3.0",      "AGPL-3.0",        "EUPL-1.2",        "SSPL-1.0",    "OSL-3.0",
    "CC-BY-SA-4.0", "CC-BY-NC-4.0", "CC-BY-NC-SA-4.0", "CC-BY-NC-ND-4.0", "Elastic-2.0", "BSL-1.1",
};

}  // namespace tessik_supply_chain::license_checker
