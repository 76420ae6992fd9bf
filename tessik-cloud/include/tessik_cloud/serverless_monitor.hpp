/*
 * Pairs a record per function with a monitor that keeps functions, cold starts and invocations by
 * role in separately locked maps. The monitor passes itself to its base, which can therefore read
 * the static settings at compile time.
 */
#pragma once
// Watches serverless functions: their roles, triggers and how they run.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_cloud/cloud_report.hpp"

namespace tessik_cloud::serverless_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ServerlessFunction {
    std::string name;
    std::string runtime;
    std::string role;
    std::vector<std::string> triggers;
    std::vector<std::string> env_keys;  // names only, never the values
    std::uint64_t invocations = 0;
    // An error rate must allow for `invocations` being 0, the starting value.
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

struct ServerlessMonitor : cloud_report::CloudReport<ServerlessMonitor, std::uint64_t, ServerlessReport> {
    static constexpr auto components = kit::components({{"sless_cache", 2_MiB}, {"sless_audit", 2_MiB}});
    // Sets Mean's `empty` to 100, where the compliance report generator keeps the default.
    static constexpr kit::compute::Mean compute{.empty = 100};
    kit::Locked<kit::Map<std::string, ServerlessFunction>> functions;
    kit::Locked<kit::Map<std::string, std::uint64_t>> cold_starts;
    kit::Locked<kit::Map<std::string, std::uint64_t>> invocations_by_role;
    kit::Counters<10> counters{};
};

}  // namespace tessik_cloud::serverless_monitor
