#pragma once
// Fences what AI agents may reach over the network: the built-in policy (allowed protocols and ports,
// blocked countries and hosts, limits), a verdict cache, a stream of connections folded into
// per-endpoint statistics and the recent connections of the last ten minutes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tessik_core/kit/enum_table.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::agent_network_fence {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

enum class Protocol : std::uint8_t { Http, Https, WebSocket, Wss, Tcp, Udp, Ssh, Ftp, Sftp, Dns, Smtp, Grpc, Unknown };
// Every value with its name, in the enumeration's order.
inline constexpr auto kProtocols = kit::enum_table<Protocol>({
    {Protocol::Http, "Http"}, {Protocol::Https, "Https"}, {Protocol::WebSocket, "WebSocket"},
    {Protocol::Wss, "Wss"}, {Protocol::Tcp, "Tcp"}, {Protocol::Udp, "Udp"}, {Protocol::Ssh, "Ssh"},
    {Protocol::Ftp, "Ftp"}, {Protocol::Sftp, "Sftp"}, {Protocol::Dns, "Dns"}, {Protocol::Smtp, "Smtp"},
    {Protocol::Grpc, "Grpc"}, {Protocol::Unknown, "Unknown"},
});
inline constexpr std::size_t kProtocolCount = kProtocols.size();

// The protocol's own name; empty for a byte outside the enumeration.
constexpr std::string_view protocol_name(Protocol p) { return kProtocols.name(p); }

struct AgentConnection {
    std::string agent;
    std::string process;
    std::string host;
    std::optional<std::string> country;
    std::optional<std::string> server_name;
    std::optional<std::string> path;
    std::optional<std::string> user_agent;
    std::uint64_t bytes_sent = 0;
    std::uint64_t bytes_received = 0;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch; 0 when unknown
    std::uint32_t duration_ms = 0;
    std::uint16_t port = 0;
    Protocol protocol = Protocol::Unknown;
};

struct EndpointStats {
    kit::Set<std::string> agents;
    kit::Set<std::string> hosts;
    kit::Map<std::string, std::uint64_t> per_protocol;
    kit::Map<std::string, std::uint64_t> per_country;
    std::vector<std::pair<std::string, std::uint64_t>> top_hosts;
    std::uint64_t connections = 0;
    std::uint64_t bytes_sent = 0;
    std::uint64_t bytes_received = 0;
    std::uint64_t blocked = 0;
    std::int64_t earliest = 0;  // 0: none yet
    std::int64_t latest = 0;

    friend bool operator==(const EndpointStats&, const EndpointStats&) = default;
};

// Adds a batch of connections to the statistics.
void fold_connections(EndpointStats& stats, std::span<const AgentConnection> batch);

struct ConnectionVerdict {
    bool allowed = false;
    std::string reason;
    std::int64_t decided_at = 0;
};

struct PortRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t connections = 0;
};

struct AgentNetworkFence : kit::Module<AgentNetworkFence, types::AiAlert> {
    static constexpr auto components = kit::components({{"agent_network_fence", 6_MiB}});

    AgentNetworkFence();  // loads the built-in policy

    kit::Locked<kit::Set<std::string>> allowed_hosts;
    kit::Locked<kit::Set<std::string>> blocked_hosts;
    kit::Locked<std::vector<std::pair<std::string, bool>>> host_rules;  // (pattern, allow)
    kit::Locked<std::vector<PortRange>> port_ranges;
    kit::Locked<kit::Set<Protocol>> allowed_protocols;
    kit::Locked<kit::Set<std::uint16_t>> allowed_ports;
    kit::Locked<kit::Set<std::string>> blocked_countries;
    kit::Locked<kit::Map<std::string, std::uint64_t>> bytes_by_agent;
    kit::Locked<kit::Map<std::string, std::vector<agent_holders::TimedCount>>> connection_times;
    kit::Locked<kit::Map<std::string, agent_holders::ValueSeries>> transfer_series;
    std::uint64_t max_upload_bytes = 104'857'600;
    std::uint64_t max_connections_per_minute = 120;
    std::uint64_t max_download_bytes = 52'428'800;
    std::uint64_t connection_timeout_ms = 300'000;
    kit::Cache<std::string, ConnectionVerdict> cache{5'000};
    kit::Stream<AgentConnection, EndpointStats> connections{50, fold_connections, EndpointStats{}};
    kit::Locked<std::vector<EndpointStats>> endpoint_history;
    kit::Pruned<AgentConnection, std::uint64_t> recent_connections{5'000, 600s};
    kit::Counters<7> counters{};
    bool learning = false;
    bool block_unknown_hosts = false;
};

}  // namespace tessik_ai::agent_network_fence
