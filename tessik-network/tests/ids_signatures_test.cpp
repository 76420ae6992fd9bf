// The built-in signature set's halves and the JSON form of a signature (the rows themselves are in the
// tables fixture).
#include "tessik_network/ids_signatures.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tessik_core/tiered_cache.hpp>

#include <utility>
#include <vector>

namespace {

using tessik_network::ids::AttackCategory;
using tessik_network::ids::Signature;
using tessik_network::types::Severity;

std::vector<Signature> combined() {
    auto list = tessik_network::ids::builtin_signatures();
    for (auto& s : tessik_network::ids::builtin_signatures_part2()) list.push_back(std::move(s));
    return list;
}

TEST(BuiltinSignatures, HalvesHaveTheirRoom) {
    EXPECT_EQ(tessik_network::ids::builtin_signatures().capacity(), 220u);  // room for both halves
    EXPECT_EQ(tessik_network::ids::builtin_signatures_part2().capacity(), 100u);
}

TEST(SignatureJson, FirstSignatureInMemberOrder) {
    const Signature first = tessik_network::ids::builtin_signatures().front();
    EXPECT_EQ(nlohmann::ordered_json(first).dump(),
              R"({"id":1000001,"name":"SQLi: UNION SELECT",)"
              R"("pattern":[117,110,105,111,110,32,115,101,108,101,99,116],)"
              R"("severity":"Critical","category":"SqlInjection","cve":null,"mitre_id":"T1190","enabled":true})");
}

TEST(SignatureJson, BytesCveAndEnumNames) {
    const auto list = combined();
    const auto nop = nlohmann::ordered_json(list[95]);
    EXPECT_EQ(nop["pattern"].dump(), "[0,0,0,0,0,0]");
    const auto log4shell = nlohmann::ordered_json(list[105]);
    EXPECT_EQ(log4shell["cve"], "CVE-2021-44228");
    EXPECT_EQ(log4shell["mitre_id"], "T1190");

    EXPECT_EQ(nlohmann::ordered_json(AttackCategory::SqlInjection), "SqlInjection");
    EXPECT_EQ(nlohmann::ordered_json(AttackCategory::MalwareCallback), "MalwareCallback");
    EXPECT_EQ(tessik_network::types::severity_name(Severity::Info), "Info");
    EXPECT_EQ(tessik_network::types::severity_name(Severity::Critical), "Critical");
}

TEST(SignatureJson, EverySignatureReadsBackAndAnUnknownNameFails) {
    for (const Signature& s : combined()) {
        const auto text = nlohmann::ordered_json(s).dump();
        EXPECT_EQ(nlohmann::ordered_json::parse(text).get<Signature>(), s) << text;
    }
    Signature info = tessik_network::ids::builtin_signatures().front();
    info.severity = Severity::Info;
    EXPECT_EQ(nlohmann::ordered_json(info)["severity"], "Info");
    EXPECT_EQ(nlohmann::ordered_json(info).get<Signature>(), info);

    // The ends of each member's range read back as they were.
    Signature edge = info;
    edge.id = 4294967295u;
    edge.pattern = {0, 255, 0x7f};
    edge.cve = "CVE-2021-44228";
    edge.mitre_id = std::nullopt;
    edge.enabled = false;
    EXPECT_EQ(nlohmann::ordered_json(edge).get<Signature>(), edge) << nlohmann::ordered_json(edge).dump();
    edge.id = 0;
    edge.pattern.clear();
    EXPECT_EQ(nlohmann::ordered_json(edge).get<Signature>(), edge) << nlohmann::ordered_json(edge).dump();
}

// A signature read back from a cold tier: a value its member cannot hold is refused with an error that
// names the member, never wrapped, truncated or left undefined.
TEST(SignatureJson, AValueItsMemberCannotHoldIsRefusedNamingTheMember) {
    const auto valid = nlohmann::ordered_json(tessik_network::ids::builtin_signatures().front());
    for (const auto& [member, value] : std::vector<std::pair<std::string, std::string>>{
             {"id", "-1"}, {"id", "4294967296"}, {"id", "-9.2e18"}, {"id", "1e300"}, {"id", "1.5"},
             {"id", "\"1000001\""}, {"id", "null"},
             {"pattern", "[117,256]"}, {"pattern", "[-1]"}, {"pattern", "[-9.2e18]"}, {"pattern", "[1e300]"},
             {"pattern", "[1.5]"}, {"pattern", "[\"u\"]"}, {"pattern", "\"union select\""},
             {"name", "5"}, {"severity", "4"}, {"severity", "\"Severe\""}, {"severity", "\"info\""},
             {"category", "0"}, {"category", "\"Phishing\""}, {"cve", "5"}, {"mitre_id", "[\"T1190\"]"},
             {"enabled", "1"}}) {
        auto j = valid;
        j[member] = nlohmann::ordered_json::parse(value);
        try {
            const Signature read = j.get<Signature>();
            ADD_FAILURE() << member << ": " << value << " read as " << nlohmann::ordered_json(read).dump();
        } catch (const nlohmann::json::exception& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("member \"" + member + "\": ")) << value;
        }
    }
    for (const char* member : {"id", "pattern", "enabled"}) {
        auto j = valid;
        j.erase(member);
        EXPECT_THROW((void)j.get<Signature>(), nlohmann::json::exception) << member;
    }
}

// A severity or category outside its enumeration has no name: writing it is an error naming the member
// (it used to be written as "" and could never be read back).
TEST(SignatureJson, WritingAnUnnamedSeverityOrCategoryIsAnError) {
    const Signature first = tessik_network::ids::builtin_signatures().front();
    Signature bad_severity = first;
    bad_severity.severity = static_cast<Severity>(5);
    Signature bad_category = first;
    bad_category.category = static_cast<AttackCategory>(16);
    for (const auto& [signature, expected] : std::vector<std::pair<Signature, std::string>>{
             {bad_severity, "member \"severity\": severity value 5 has no name"},
             {bad_category, "member \"category\": category value 16 has no name"}}) {
        try {
            const auto j = nlohmann::ordered_json(signature);
            ADD_FAILURE() << "written as " << j.dump();
        } catch (const nlohmann::json::exception& e) {
            EXPECT_THAT(e.what(), testing::EndsWith(expected));
        }
    }
}

// The signature cache's cold tier: a signature that cannot be written stays uncompressed and whole; one
// that can is compressed and reads back equal.
TEST(SignatureJson, TheCacheKeepsASignatureItCannotWriteUncompressed) {
    const auto list = tessik_network::ids::builtin_signatures();
    Signature unnamed = list[0];
    unnamed.severity = static_cast<Severity>(200);
    // A capacity of 3: one hot entry, one warm, two cold.
    tessik_core::TieredCache<std::uint32_t, Signature> cache(3);
    for (const Signature& s : {unnamed, list[1], list[2], list[3]})
        cache.insert_to_hot(s.id, s, tessik_network::ids::kSignatureRecordSize);
    using tessik_core::tiered_cache::Tier;
    ASSERT_EQ(cache.len(Tier::Cold), 2u);
    EXPECT_FALSE(cache.entry(Tier::Cold, unnamed.id)->compressed);
    EXPECT_EQ(cache.value(Tier::Cold, unnamed.id), unnamed);
    EXPECT_TRUE(cache.entry(Tier::Cold, list[1].id)->compressed);
    EXPECT_EQ(cache.value(Tier::Cold, list[1].id), list[1]);
}

}  // namespace
