#include "tessik_endpoint/registry_monitor.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_endpoint::registry_monitor {

RegistryMonitor::RegistryMonitor() { kit::load(watched_files, kWatchedFiles); }

}  // namespace tessik_endpoint::registry_monitor
