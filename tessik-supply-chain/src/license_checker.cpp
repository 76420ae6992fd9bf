/*
 * Fills the restricted set from the built-in licence table as each checker is constructed.
 */
#include "tessik_supply_chain/license_checker.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_supply_chain::license_checker {

TESSIK_START_UP LicenseChecker::LicenseChecker() { kit::load(restricted, kRestrictedLicences); }

}  // namespace tessik_supply_chain::license_checker
