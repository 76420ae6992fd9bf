/*
 * Checks the JSON conversions of both record types in two ways: through the compressing round trip
 * and as exact text. The round trip alone would not notice a changed key order, and the text alone
 * would not exercise reading back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tessik_core/compression.hpp>

#include "tessik_compliance/audit_logger.hpp"
#include "tessik_compliance/report_generator.hpp"

namespace {

using tessik_compliance::audit_logger::AuditEntry;
using tessik_compliance::report_generator::ComplianceReport;
namespace compression = tessik_core::compression;

// The two record types the caches hold survive the cold tier's compressed JSON, keys in member order.
TEST(CachedRecords, RoundTripThroughTheColdTierInMemberOrder) {
    // Covers a two-byte UTF-8 character and a negative timestamp.
    const AuditEntry entry{"alice", "export", "ledger", "denied \xc3\xa9", 42, -7};
    auto packed = compression::serialize_and_compress(entry);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(compression::decompress_and_deserialize<AuditEntry>(*packed), entry);
    EXPECT_EQ(nlohmann::ordered_json(entry).dump(),
              R"({"actor":"alice","action":"export","resource":"ledger","outcome":"denied é","sequence":42,"timestamp":-7})");

    // 97.5 has an exact binary form, so it prints without rounding digits.
    const ComplianceReport report{7, 1'700'000'000, 120, 3, 97.5};
    auto packed_report = compression::serialize_and_compress(report);
    ASSERT_TRUE(packed_report.has_value());
    EXPECT_EQ(compression::decompress_and_deserialize<ComplianceReport>(*packed_report), report);
    EXPECT_EQ(nlohmann::ordered_json(report).dump(),
              R"({"id":7,"generated_at":1700000000,"controls":120,"findings":3,"score":97.5})");
}

TEST(CachedRecords, AMissingMemberIsAnErrorNotADefault) {
    // Only `id` is present, so decoding must fail at the first absent key.
    const auto partial = nlohmann::ordered_json{{"id", 7}}.dump();
    // Compresses the raw bytes directly, since serializing a real report would write every member.
    // The span only points into `partial`, which must outlive the call.
    auto packed = compression::compress_lz4(
        std::span(reinterpret_cast<const std::uint8_t*>(partial.data()), partial.size()));
    // Stops here if compression failed, so the empty result below can only come from reading back.
    ASSERT_TRUE(packed.has_value());
    EXPECT_FALSE(compression::decompress_and_deserialize<ComplianceReport>(*packed).has_value());
}

}  // namespace
