#pragma once
// Guards the tool-protocol (MCP) traffic between agents and their servers: registered servers,
// the tools they announce, sessions and pinned tool descriptions.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>

#include "tessik_ai/guard_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::mcp_protocol_security {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct McpServer {
    std::string endpoint;
    std::string version;
    std::int64_t registered_at = 0;
    bool trusted = false;
};

struct McpSession {
    std::string server;
    std::uint64_t messages = 0;
    std::uint64_t bytes = 0;
    std::int64_t last_message_at = 0;
};

struct McpProtocolSecurity : kit::Module<McpProtocolSecurity, types::AiAlert> {
    static constexpr auto components = kit::components({{"mcp_protocol_security", 8_MiB}});
    static constexpr std::string_view cache_name = "mcp_cache";

    guard_holders::TextCache cache{50'000};
    kit::ChangeLog<> diffs;
    std::uint64_t max_message_bytes = 1_MiB;
    std::uint64_t max_tracked_sessions = 50'000;
    kit::Locked<kit::Map<std::string, McpServer>> servers;
    kit::Locked<kit::Map<std::string, std::string>> tool_hashes;  // tool -> hash of its pinned description
    kit::Locked<kit::Map<std::string, kit::Map<std::string, std::string>>> server_tools;  // server -> tool -> schema
    kit::Locked<kit::Map<std::string, McpSession>> sessions;
    kit::Counters<9> counters{};
    std::pair<std::uint32_t, std::uint32_t> rate_limit{10, 60};  // messages per window of seconds
};

}  // namespace tessik_ai::mcp_protocol_security
