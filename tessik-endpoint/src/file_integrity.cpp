/*
 * Fills each new monitor's ignore patterns from the built-in table during construction.
 */
#include "tessik_endpoint/file_integrity.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_endpoint::file_integrity {

TESSIK_START_UP FileIntegrityMonitor::FileIntegrityMonitor() { kit::load(ignore_patterns, kIgnorePatterns); }

}  // namespace tessik_endpoint::file_integrity
