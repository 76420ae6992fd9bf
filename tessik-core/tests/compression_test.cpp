#include "tessik_core/compression.hpp"
#include "tessik_core/kit/record_json.hpp"

#include <sys/resource.h>

#include <cmath>
#include <limits>
#include <tuple>

#include <gtest/gtest.h>

using namespace tessik_core::compression;
using Json = nlohmann::ordered_json;

namespace {
// The process's peak resident size: a length prefix that is believed shows as the buffer filled for it.
long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Members deliberately out of alphabetical order, as a record's JSON form fixes them.
struct Signature {
    std::uint32_t sid = 0;
    std::string name;
    std::string category;
    bool enabled = false;
    friend bool operator==(const Signature&, const Signature&) = default;
};
TESSIK_RECORD_JSON(Signature, sid, name, category, enabled)

// An optional member that may be absent.
struct Sighting {
    std::string host;
    std::optional<std::string> note;
    std::int64_t at = 0;
    friend bool operator==(const Sighting&, const Sighting&) = default;
};
TESSIK_RECORD_JSON(Sighting, host, note, at)

std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Members of every number kind a cached record holds.
struct Reading {
    double score = 0;
    float load = 0;
    std::uint8_t level = 0;
    std::uint32_t count = 0;
    std::int64_t at = 0;
    std::array<std::uint8_t, 2> tag{};
    std::optional<double> spread;
};
TESSIK_RECORD_JSON(Reading, score, load, level, count, at, tag, spread)

Bytes packed_text(std::string_view text) {
    return *compress_lz4(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(Compression, PrefixHoldsInputLengthAndRoundTrips) {
    for (std::string input : {std::string(), std::string("x"), std::string(5000, 'a'), std::string("\0\1\2", 3)}) {
        auto packed = compress_lz4(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
        ASSERT_TRUE(packed.has_value());
        const std::uint32_t prefix = (*packed)[0] | (*packed)[1] << 8 | (*packed)[2] << 16 | (*packed)[3] << 24;
        EXPECT_EQ(prefix, input.size());
        auto back = decompress_lz4(*packed);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(text_of(*back), input);
    }
    auto empty = compress_lz4({});
    EXPECT_EQ(empty->size(), 5u);  // four zero bytes, then the one-token block of no data
    EXPECT_LT(compress_lz4(std::span(reinterpret_cast<const std::uint8_t*>(std::string(5000, 'a').data()), 5000))
                  ->size(),
              100u);
}

TEST(Compression, InputBeyondOneBlockIsAnError) {
    // A span over no real memory: the size is refused before any byte is read.
    std::span<const std::uint8_t> too_big(reinterpret_cast<const std::uint8_t*>(1), max_block_input() + 1);
    auto r = compress_lz4(too_big);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(std::holds_alternative<tessik_core::error::Compression>(r.error()));
}

TEST(Compression, CorruptInputIsAnError) {
    auto packed = *compress_lz4(std::span(reinterpret_cast<const std::uint8_t*>("hello hello hello"), 17));
    for (Bytes bad : {Bytes{1, 2}, Bytes{0xff, 0xff, 0xff, 0xff, 0}, Bytes(packed.begin(), packed.end() - 2)}) {
        EXPECT_FALSE(decompress_lz4(bad).has_value());
    }
}

// A block that expands to fewer bytes than its prefix claims is as corrupt as one that does not decode:
// returning it would hand out bytes that were never compressed.
TEST(Compression, APrefixOtherThanTheBlocksLengthIsAnError) {
    const std::string text = "hello hello hello";
    const Bytes packed = packed_text(text);
    for (std::uint32_t claimed : {18u, 19u, 100u, 16u, 1u, 0u}) {
        Bytes lie = packed;
        for (std::size_t i = 0; i < 4; ++i) lie[i] = static_cast<std::uint8_t>(claimed >> (8 * i));
        auto r = decompress_lz4(lie);
        ASSERT_FALSE(r.has_value()) << claimed << " bytes claimed for " << text.size();
        EXPECT_TRUE(std::holds_alternative<tessik_core::error::Decompression>(r.error()));
    }
    EXPECT_EQ(text_of(*decompress_lz4(packed)), text);
}

TEST(Compression, LengthPrefixBeyondTheBlocksExpansionIsRefusedBeforeAllocating) {
    // 146 MiB claimed by a one-byte block; the largest prefix accepted for a 16-byte block.
    for (Bytes lie : {Bytes{0x01, 0x00, 0x00, 0x09, 0x00}, Bytes{0x00, 0x00, 0x00, 0x7e, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 0}}) {
        const long before = peak_resident_kib();
        auto r = decompress_lz4(lie);
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(std::holds_alternative<tessik_core::error::Decompression>(r.error()));
        EXPECT_LT(peak_resident_kib() - before, 8 * 1024);
    }
    // The most compressible input still round-trips: the bound is never below a real block's size.
    Bytes zeros(16u << 20, 0);
    auto packed = compress_lz4(zeros);
    ASSERT_TRUE(packed.has_value());
    auto back = decompress_lz4(*packed);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, zeros);
}

TEST(Compression, SerializesCompactJsonWithNullForNonFiniteFloats) {
    using Entry = std::tuple<std::uint32_t, std::uint32_t, double, std::string>;
    for (auto [entry, json] : std::vector<std::pair<Entry, std::string>>{
             {{1, 2, 0.5, "a\"b"}, R"([1,2,0.5,"a\"b"])"},
             {{3, 4, std::nan(""), "x"}, R"([3,4,null,"x"])"},
             {{5, 6, std::numeric_limits<double>::infinity(), ""}, R"([5,6,null,""])"}}) {
        auto packed = serialize_and_compress(entry);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(text_of(*decompress_lz4(*packed)), json);
    }
}

TEST(Compression, WriterErrorBecomesJsonVariant) {
    auto r = serialize_and_compress(std::string("\xff\xfe"));
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(std::holds_alternative<tessik_core::error::Json>(r.error()));
}

TEST(Compression, JsonKeepsTheRecordsMemberOrderAndRoundTrips) {
    const Signature sig{1000001, "SQL Injection - UNION SELECT", "WebAttack", true};
    auto packed = serialize_and_compress(sig);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(text_of(*decompress_lz4(*packed)),
              R"({"sid":1000001,"name":"SQL Injection - UNION SELECT","category":"WebAttack","enabled":true})");
    EXPECT_EQ(decompress_and_deserialize<Signature>(*packed), sig);
}

TEST(Compression, AnAbsentOptionalMemberIsNullAndReadsBackAbsent) {
    for (const Sighting& s : {Sighting{"a.invalid", std::nullopt, -5}, Sighting{"b.invalid", "seen twice", 7}}) {
        auto packed = serialize_and_compress(s);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(decompress_and_deserialize<Sighting>(*packed), s);
    }
    EXPECT_EQ(text_of(*decompress_lz4(*serialize_and_compress(Sighting{"a.invalid", std::nullopt, -5}))),
              R"({"host":"a.invalid","note":null,"at":-5})");
    // A record with a member missing is an error, never a default.
    auto partial = compress_lz4(tessik_core::compression::Bytes{'{', '"', 'h', 'o', 's', 't', '"', ':', '"', 'x', '"', '}'});
    ASSERT_TRUE(partial.has_value());
    EXPECT_FALSE(decompress_and_deserialize<Sighting>(*partial).has_value());
}

// JSON has no number for NaN or infinity; written as null they could never be read back, and the record
// was lost in the cold tier.
TEST(Compression, NonFiniteFloatMembersReadBackAsTheyWere) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    for (const auto& [record, json] : std::vector<std::pair<Reading, std::string>>{
             {{nan, -std::numeric_limits<float>::infinity(), 1, 2, -3, {4, 5}, inf},
              R"({"score":"NaN","load":"-Infinity","level":1,"count":2,"at":-3,"tag":[4,5],"spread":"Infinity"})"},
             {{-inf, std::nanf(""), 0, 0, 0, {0, 0}, nan},
              R"({"score":"-Infinity","load":"NaN","level":0,"count":0,"at":0,"tag":[0,0],"spread":"NaN"})"},
             {{0.1, 2.5f, 255, 4294967295u, std::numeric_limits<std::int64_t>::min(), {255, 0}, std::nullopt},
              R"({"score":0.1,"load":2.5,"level":255,"count":4294967295,"at":-9223372036854775808,"tag":[255,0],"spread":null})"}}) {
        auto packed = serialize_and_compress(record);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(text_of(*decompress_lz4(*packed)), json);
        auto back = decompress_and_deserialize<Reading>(*packed);
        ASSERT_TRUE(back.has_value()) << json;
        // NaN equals nothing: compare the texts the two records write
        EXPECT_EQ(text_of(*decompress_lz4(*serialize_and_compress(*back))), json);
        EXPECT_EQ(std::isnan(back->score), std::isnan(record.score));
    }
}

// A number its member cannot hold is an error, never a value wrapped or truncated into the member.
TEST(Compression, NumbersAMemberCannotHoldAreAnError) {
    const Json valid = Json::parse(R"({"score":1,"load":1,"level":1,"count":1,"at":1,"tag":[1,1],"spread":null})");
    for (const auto& [member, value] : std::vector<std::pair<std::string, std::string>>{
             {"level", "300.0"}, {"level", "256"}, {"level", "-1"},
             {"count", "-1"}, {"count", "4294967296"}, {"count", "1e20"},
             {"at", "2.9"}, {"at", "9223372036854775808"}, {"at", "-1e19"},
             {"load", "1e300"}, {"tag", "[1,256]"}, {"tag", "[1]"},
             {"score", "\"nan\""}, {"count", "\"1\""}, {"spread", "\"Inf\""}}) {
        Json text = valid;
        text[member] = Json::parse(value);
        auto r = decompress_and_deserialize<Reading>(packed_text(text.dump()));
        ASSERT_FALSE(r.has_value()) << member << ": " << value;
        EXPECT_TRUE(std::holds_alternative<tessik_core::error::Json>(r.error()));
    }
    // Whole numbers with a fraction part, and the ends of each range, are held.
    Json edge = valid;
    edge["count"] = Json::parse("3.0");
    edge["level"] = 255;
    edge["at"] = Json::parse("-9223372036854775808");
    auto r = decompress_and_deserialize<Reading>(packed_text(edge.dump()));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->count, 3u);
    EXPECT_EQ(r->level, 255u);
    EXPECT_EQ(r->at, std::numeric_limits<std::int64_t>::min());
}

}  // namespace
