// The built-in signature set's halves and the JSON form of a signature (the rows themselves are in the
// tables fixture).
#include "tessik_network/ids_signatures.hpp"

#include <gtest/gtest.h>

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

    for (const auto& [key, value] : std::vector<std::pair<std::string, nlohmann::ordered_json>>{
             {"severity", "Severe"}, {"severity", 4}, {"category", "Phishing"}}) {
        auto j = nlohmann::ordered_json(info);
        j[key] = value;
        EXPECT_THROW((void)j.get<Signature>(), nlohmann::json::exception) << j.dump();
    }
}

}  // namespace
