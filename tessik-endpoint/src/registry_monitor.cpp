/*
 * Fills the registry monitor's watched-file list from the built-in kWatchedFiles table at
 * construction.
 */
#include "tessik_endpoint/registry_monitor.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_endpoint::registry_monitor {

TESSIK_START_UP RegistryMonitor::RegistryMonitor() { kit::load(watched_files, kWatchedFiles); }

}  // namespace tessik_endpoint::registry_monitor
