#pragma once
// Limits GraphQL queries by depth, breadth and cost, and blocks introspection.
#include <cstdint>
#include <string>

#include "tessik_api/types.hpp"

namespace tessik_api::graphql_blocker {

struct GraphqlReport {
    std::uint64_t queries = 0;
    std::uint64_t blocked = 0;
    double blocked_share = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_api::graphql_blocker
