#pragma once
// Limits GraphQL queries by depth, breadth and cost, and blocks introspection.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_api/types.hpp"

namespace tessik_api::graphql_blocker {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct GraphqlReport {
    std::uint64_t queries = 0;
    std::uint64_t blocked = 0;
    double blocked_share = 0.0;
    std::int64_t generated_at = 0;
};

// A client's recent query costs.
struct ClientBudget {
    std::uint64_t queries = 0;
    std::uint64_t cost = 0;
    std::int64_t window_start = 0;
};

// The blocker starts with three flags set true, false and true: introspection blocked, batching
// refused, and the `enabled` flag every module carries.
struct GraphqlBlocker : kit::Report<GraphqlBlocker, types::ApiAlert, std::string, bool, GraphqlReport> {
    static constexpr auto components = kit::components({{"gql_cache", 2_MiB}, {"gql_log", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .history_limit = 2'048, .prune_limit = 50'000};
    static constexpr kit::compute::FractionAtLeast compute{.t = 1.0};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    // The deepest query nesting allowed; kept as given.
    explicit GraphqlBlocker(std::uint32_t max_depth) : max_depth(max_depth) {}

    kit::Locked<kit::Map<std::string, ClientBudget>> clients;
    kit::Locked<kit::Map<std::string, std::uint64_t>> field_costs;
    kit::Locked<kit::Map<std::string, std::string>> persisted_queries;  // hash -> query text
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> blocked_fields;  // type -> fields
    std::uint64_t max_cost = 10'000;
    std::uint32_t max_depth;
    std::pair<std::uint32_t, std::uint32_t> max_aliases_and_batch{20, 10};
    kit::Counters<7> counters{};
    bool block_introspection = true;
    bool allow_batching = false;
};

}  // namespace tessik_api::graphql_blocker
