#pragma once
// Every module type of the network domain.
#include <tessik_network/arp_guard.hpp>
#include <tessik_network/bandwidth_monitor.hpp>
#include <tessik_network/cert_validator.hpp>
#include <tessik_network/connection_tracker.hpp>
#include <tessik_network/firewall.hpp>
#include <tessik_network/flow_monitor.hpp>
#include <tessik_network/geo_fence.hpp>
#include <tessik_network/ids.hpp>
#include <tessik_network/net_anomaly.hpp>
#include <tessik_network/packet_capture.hpp>
#include <tessik_network/port_scanner_detect.hpp>
#include <tessik_network/protocol_analyzer.hpp>
#include <tessik_network/rate_limiter.hpp>
#include <tessik_network/traffic_shaper.hpp>
#include <tessik_network/vpn_monitor.hpp>
