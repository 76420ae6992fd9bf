// The records the anti-phishing caches hold survive the cold tier, member order included.
#include "tessik_phishing/link_scanner.hpp"
#include "tessik_phishing/vishing_detector.hpp"

#include <gtest/gtest.h>

#include <tessik_core/compression.hpp>

namespace {

template <typename T>
T round_trip(const T& value) {
    auto packed = tessik_core::compression::serialize_and_compress(value);
    EXPECT_TRUE(packed.has_value());
    auto back = tessik_core::compression::decompress_and_deserialize<T>(*packed);
    EXPECT_TRUE(back.has_value());
    return back.value_or(T{});
}

TEST(CachedRecords, LinkVerdictAndCallerProfile) {
    const tessik_phishing::link_scanner::LinkVerdict verdict{0b100101, 0.75, 1'700'000'000};
    EXPECT_EQ(nlohmann::ordered_json(verdict).dump(), R"({"flags":37,"risk":0.75,"checked_at":1700000000})");
    const auto v = round_trip(verdict);
    EXPECT_EQ(v.flags, verdict.flags);
    EXPECT_EQ(v.risk, verdict.risk);
    EXPECT_EQ(v.checked_at, verdict.checked_at);

    const tessik_phishing::vishing_detector::CallerProfile caller{"+1 555 0100", 12, 3, 0.5};
    EXPECT_EQ(nlohmann::ordered_json(caller).dump(), R"({"number":"+1 555 0100","calls":12,"reports":3,"risk":0.5})");
    const auto c = round_trip(caller);
    EXPECT_EQ(c.number, caller.number);
    EXPECT_EQ(c.calls, caller.calls);
    EXPECT_EQ(c.reports, caller.reports);
    EXPECT_EQ(c.risk, caller.risk);
}

}  // namespace
