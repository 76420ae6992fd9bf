// The API modules keep their arguments and built-in limits as given.
#include "tessik_api/graphql_blocker.hpp"
#include "tessik_api/rate_limiter.hpp"

#include <gtest/gtest.h>

namespace {

namespace api = tessik_api;

TEST(ApiModules, ArgumentsAndLimitsAsGiven) {
    const api::graphql_blocker::GraphqlBlocker gql(10);
    EXPECT_EQ(gql.max_depth, 10u);
    EXPECT_EQ(gql.max_cost, 10'000u);
    // The extra parentheses keep the commas in the template arguments and braces from splitting
    // the macro's arguments.
    EXPECT_EQ(gql.max_aliases_and_batch, (std::pair<std::uint32_t, std::uint32_t>{20, 10}));
    EXPECT_TRUE(gql.block_introspection);
    EXPECT_FALSE(gql.allow_batching);
    EXPECT_TRUE(gql.enabled);
    // Zero passes through as it is: the constructor neither rejects it nor puts a default in its
    // place.
    EXPECT_EQ(api::graphql_blocker::GraphqlBlocker(0).max_depth, 0u);

    EXPECT_EQ(api::rate_limiter::RateLimiter(1'000).max_requests, 1'000u);
    // The largest 64-bit value shows that nothing is clamped or narrowed on the way in.
    EXPECT_EQ(api::rate_limiter::RateLimiter(UINT64_MAX).max_requests, UINT64_MAX);
}

}  // namespace
