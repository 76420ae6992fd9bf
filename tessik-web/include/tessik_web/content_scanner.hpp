#pragma once
// Scans served content for injected or malicious payloads.
#include "tessik_web/types.hpp"

namespace tessik_web::content_scanner {

}  // namespace tessik_web::content_scanner
