/*
 * Provides the fence's built-in rules and the statistics of connections. The constructor copies
 * four constant tables into the fence: blocked hosts and countries, and allowed protocols and
 * ports. Folding a batch is separate from those rules and counts every connection it is given,
 * whether or not a rule would match it.
 */
#include "tessik_ai/agent_network_fence.hpp"

#include <array>

#include <tessik_core/kit/tables.hpp>

#include "tessik_ai/stat_folds.hpp"

namespace tessik_ai::agent_network_fence {
namespace {

constexpr std::array kAllowedProtocols{Protocol::Http, Protocol::Https, Protocol::Wss, Protocol::Dns, Protocol::Grpc};
constexpr std::array<std::uint16_t, 7> kAllowedPorts{80, 443, 8080, 8443, 3000, 5000, 8000};
// Upper-case two-letter ISO 3166 codes, loaded exactly as written here.
constexpr std::array<std::string_view, 8> kBlockedCountries{"KP", "IR", "SY", "CU", "RU", "BY", "VE", "MM"};
// Stand-ins for malicious destinations, under a reserved top-level domain so no real host is named.
constexpr std::array<std::string_view, 8> kBlockedHosts{
    "malicious-site.invalid", "malware-download.invalid", "phishing-login.invalid", "c2-server.invalid",
    "exfil-drop.invalid",     "crypto-miner.invalid",     "reverse-shell.invalid",  "keylogger-collector.invalid",
};

}  // namespace


// Agents and hosts are kept as distinct names, unlike the connection count: three connections by
// one agent to two new hosts add 3 connections, 1 agent and 2 hosts.
void fold_connections(EndpointStats& stats, std::span<const AgentConnection> batch) {
    for (const auto& c : batch) {
        stats.connections += 1;
        stats.bytes_sent += c.bytes_sent;  // unsigned: wraps
        stats.bytes_received += c.bytes_received;
        stats.agents.insert(c.agent);
        stats.hosts.insert(c.host);
        stat_folds::count(stats.per_protocol, protocol_name(c.protocol));
        stat_folds::widen(stats.earliest, stats.latest, c.timestamp);
    }
}

TESSIK_START_UP AgentNetworkFence::AgentNetworkFence() {
    kit::load(blocked_hosts, kBlockedHosts);
    kit::load(allowed_protocols, kAllowedProtocols);
    kit::load(allowed_ports, kAllowedPorts);
    kit::load(blocked_countries, kBlockedCountries);
}

}  // namespace tessik_ai::agent_network_fence
