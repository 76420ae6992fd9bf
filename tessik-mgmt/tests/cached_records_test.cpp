// A feed entry survives the cold tier's compressed JSON, keys in member order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tessik_core/compression.hpp>

#include "tessik_mgmt/alert_feed.hpp"

namespace {

using tessik_mgmt::alert_feed::FeedEntry;
namespace compression = tessik_core::compression;

TEST(CachedRecords, FeedEntryRoundTripsInMemberOrder) {
    const FeedEntry entry{"network", "Port scan", "High", 42, -7, true};
    // ordered_json keeps the order in which the members are written; plain nlohmann::json sorts
    // its keys, which would put acknowledged first whatever the member order.
    EXPECT_EQ(nlohmann::ordered_json(entry).dump(),
              R"({"domain":"network","title":"Port scan","severity":"High","sequence":42,"raised_at":-7,)"
              R"("acknowledged":true})");
    auto packed = compression::serialize_and_compress(entry);
    // Has to stop the test on failure, since the next line dereferences packed.
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(compression::decompress_and_deserialize<FeedEntry>(*packed), entry);
}

}  // namespace
