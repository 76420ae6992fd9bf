#pragma once
// Verifies DKIM signatures against the signing domains' keys.
#include "tessik_email/types.hpp"

namespace tessik_email::dkim_validator {

}  // namespace tessik_email::dkim_validator
