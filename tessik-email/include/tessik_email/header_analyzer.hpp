#pragma once
// Looks for forged or inconsistent message headers.
#include "tessik_email/types.hpp"

namespace tessik_email::header_analyzer {

}  // namespace tessik_email::header_analyzer
