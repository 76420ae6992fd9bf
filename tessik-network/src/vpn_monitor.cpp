/*
 * Fills a new monitor's ports and providers from the constant tables; other members keep their
 * defaults.
 */
#include "tessik_network/vpn_monitor.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_network::vpn_monitor {

TESSIK_START_UP VpnMonitor::VpnMonitor() {
    kit::load(ports, kVpnPorts);
    kit::load(providers, kProviders);
}

}  // namespace tessik_network::vpn_monitor
