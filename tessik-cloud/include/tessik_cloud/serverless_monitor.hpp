#pragma once
// Watches serverless functions: their roles, triggers and how they run.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_cloud::serverless_monitor {

struct ServerlessFunction {
    std::string name;
    std::string runtime;
    std::string role;
    std::vector<std::string> triggers;
    std::vector<std::string> env_keys;  // names only, never the values
    std::uint64_t invocations = 0;
    std::uint64_t errors = 0;
    std::uint64_t memory_mb = 0;
    std::uint64_t timeout_ms = 0;
    std::int64_t updated_at = 0;
};

struct ServerlessReport {
    std::uint64_t functions = 0;
    double health = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_cloud::serverless_monitor
