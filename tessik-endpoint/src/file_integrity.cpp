#include "tessik_endpoint/file_integrity.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_endpoint::file_integrity {

FileIntegrityMonitor::FileIntegrityMonitor() { kit::load(ignore_patterns, kIgnorePatterns); }

}  // namespace tessik_endpoint::file_integrity
