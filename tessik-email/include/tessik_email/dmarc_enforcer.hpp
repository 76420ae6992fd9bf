#pragma once
// Applies the sending domain's DMARC policy to messages that fail authentication.
#include "tessik_email/types.hpp"

namespace tessik_email::dmarc_enforcer {

}  // namespace tessik_email::dmarc_enforcer
