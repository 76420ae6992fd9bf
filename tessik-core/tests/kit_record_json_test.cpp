// A record's JSON form as the kit writes and reads it: every error names the member it arose in.
#include "tessik_core/kit/record_json.hpp"
#include "tessik_core/kit/severity.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using tessik_core::kit::FiveLevelSeverity;
using tessik_core::kit::Severity;

struct Probe {
    std::uint32_t id = 0;
    std::uint8_t level = 0;
    std::int64_t at = 0;
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint16_t> port;
    Severity severity = Severity::Low;
    FiveLevelSeverity five = FiveLevelSeverity::Info;
    bool enabled = false;
    friend bool operator==(const Probe&, const Probe&) = default;
};
TESSIK_RECORD_JSON(Probe, id, level, at, bytes, port, severity, five, enabled)

std::string error_of(auto&& step) {
    try {
        step();
    } catch (const Json::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(RecordJson, ReadingRefusesWhatAMemberCannotHoldNamingTheMember) {
    const Json valid = Json(Probe{});
    // The error's kind and number are those of the check that refused the value.
    for (const auto& [member, value, error] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"id", "-1", "[json.exception.out_of_range.406] member \"id\": number -1 does not fit the member's type"},
             {"id", "4294967296",
              "[json.exception.out_of_range.406] member \"id\": number 4294967296 does not fit the member's type"},
             {"id", "-9.2e18",
              "[json.exception.out_of_range.406] member \"id\": number -9.2e+18 does not fit the member's type"},
             {"id", "1e300",
              "[json.exception.out_of_range.406] member \"id\": number 1e+300 does not fit the member's type"},
             {"id", "1.5", "[json.exception.out_of_range.406] member \"id\": number 1.5 does not fit the member's type"},
             {"id", "\"7\"", "[json.exception.type_error.302] member \"id\": type must be number, but is string"},
             {"level", "256", "[json.exception.out_of_range.406] member \"level\": number 256 does not fit the member's type"},
             {"at", "9223372036854775808",
              "[json.exception.out_of_range.406] member \"at\": number 9223372036854775808 does not fit the member's type"},
             {"bytes", "[1,256]",
              "[json.exception.out_of_range.406] member \"bytes\": number 256 does not fit the member's type"},
             {"bytes", "[-1]", "[json.exception.out_of_range.406] member \"bytes\": number -1 does not fit the member's type"},
             {"bytes", "\"ab\"", "[json.exception.type_error.302] member \"bytes\": type must be array, but is string"},
             {"port", "65536",
              "[json.exception.out_of_range.406] member \"port\": number 65536 does not fit the member's type"},
             {"severity", "\"Info\"", "[json.exception.other_error.501] member \"severity\": unknown severity \"Info\""},
             {"severity", "1", "[json.exception.type_error.302] member \"severity\": type must be string, but is number"},
             {"five", "\"critical\"", "[json.exception.other_error.501] member \"five\": unknown severity \"critical\""},
             {"enabled", "1", "[json.exception.type_error.302] member \"enabled\": type must be boolean, but is number"}}) {
        Json text = valid;
        text[member] = Json::parse(value);
        EXPECT_EQ(error_of([&] { (void)text.get<Probe>(); }), error) << member << ": " << value;
    }
    Json partial = valid;
    partial.erase("at");
    EXPECT_EQ(error_of([&] { (void)partial.get<Probe>(); }), "[json.exception.out_of_range.403] key 'at' not found");
}

TEST(RecordJson, TheEndsOfEachRangeRoundTrip) {
    for (const Probe& p : {Probe{}, Probe{4294967295u, 255, INT64_MIN, {0, 255}, 65535, Severity::Critical,
                                          FiveLevelSeverity::Critical, true}}) {
        EXPECT_EQ(Json::parse(Json(p).dump()).get<Probe>(), p) << Json(p).dump();
    }
    EXPECT_EQ(Json(Probe{}).dump(),
              R"({"id":0,"level":0,"at":0,"bytes":[],"port":null,"severity":"Low","five":"Info","enabled":false})");
}

// An error on writing names its member too.
TEST(RecordJson, AnErrorOnWritingNamesTheMember) {
    Probe four;
    four.severity = static_cast<Severity>(255);
    EXPECT_EQ(error_of([&] { (void)Json(four); }),
              "[json.exception.other_error.501] member \"severity\": severity value 255 has no name");
    Probe five;
    five.five = static_cast<FiveLevelSeverity>(9);
    EXPECT_EQ(error_of([&] { (void)Json(five); }),
              "[json.exception.other_error.501] member \"five\": severity value 9 has no name");
}

// An optional outside a record is read through the same checks.
TEST(RecordJson, AnOptionalOnItsOwnIsChecked) {
    EXPECT_EQ(Json::parse("null").get<std::optional<std::uint8_t>>(), std::nullopt);
    EXPECT_EQ(Json::parse("255").get<std::optional<std::uint8_t>>(), 255);
    EXPECT_EQ(error_of([] { (void)Json::parse("256").get<std::optional<std::uint8_t>>(); }),
              "[json.exception.out_of_range.406] number 256 does not fit the member's type");
    EXPECT_EQ(Json(std::optional<double>(std::nan(""))).dump(), R"("NaN")");
}

}  // namespace
