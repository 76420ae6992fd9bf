#include "tessik_endpoint/process_monitor.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_endpoint::process_monitor {

ProcessMonitor::ProcessMonitor() { kit::load(suspicious_names, kSuspiciousNames); }

}  // namespace tessik_endpoint::process_monitor
