// A scan result survives the cold tier's compressed JSON, keys in member order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tessik_core/compression.hpp>

#include "tessik_container/image_scanner.hpp"

namespace {

using tessik_container::image_scanner::ImageScanResult;
namespace compression = tessik_core::compression;

TEST(CachedRecords, ScanResultRoundTripsInMemberOrder) {
    // The four counts all differ, so two swapped members would show up in the text or the
    // comparison.
    const ImageScanResult result{"nginx:1.25", "sha256:ab12", 1, 4, 9, 16, 1'700'000'000};
    // Adjacent literals join into one string, so the line break is not part of the expected JSON.
    EXPECT_EQ(nlohmann::ordered_json(result).dump(),
              R"({"image":"nginx:1.25","digest":"sha256:ab12","critical":1,"high":4,"medium":9,"low":16,)"
              R"("scanned_at":1700000000})");
    auto packed = compression::serialize_and_compress(result);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(compression::decompress_and_deserialize<ImageScanResult>(*packed), result);
}

TEST(CachedRecords, AMissingMemberIsAnError) {
    // Sends a bare JSON object through the same compression, with only `image` set. Reading it as
    // a scan result must give no value rather than a result with zero counts.
    auto packed = compression::serialize_and_compress(nlohmann::ordered_json{{"image", "nginx:1.25"}});
    ASSERT_TRUE(packed.has_value());
    EXPECT_FALSE(compression::decompress_and_deserialize<ImageScanResult>(*packed).has_value());
}

}  // namespace
