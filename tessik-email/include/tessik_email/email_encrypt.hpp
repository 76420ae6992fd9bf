#pragma once
// Tracks which messages and recipients need encryption.
#include "tessik_email/types.hpp"

namespace tessik_email::email_encrypt {

}  // namespace tessik_email::email_encrypt
