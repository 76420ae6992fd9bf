/*
 * Fills each new monitor's suspicious names from the built-in table during construction.
 */
#include "tessik_endpoint/process_monitor.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_endpoint::process_monitor {

TESSIK_START_UP ProcessMonitor::ProcessMonitor() { kit::load(suspicious_names, kSuspiciousNames); }

}  // namespace tessik_endpoint::process_monitor
