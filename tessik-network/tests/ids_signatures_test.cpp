// The built-in signature set: rows, counts, exact bytes and the JSON form of a signature.
#include "tessik_network/ids_signatures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_view_literals;
using tessik_network::ids::AttackCategory;
using tessik_network::ids::Signature;
using tessik_network::types::Severity;

std::vector<Signature> combined() {
    auto list = tessik_network::ids::builtin_signatures();
    for (auto& s : tessik_network::ids::builtin_signatures_part2()) list.push_back(std::move(s));
    return list;
}

std::string pattern_text(const Signature& s) { return {s.pattern.begin(), s.pattern.end()}; }

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

TEST(BuiltinSignatures, HalvesHaveTheirIdsAndRoom) {
    const auto first = tessik_network::ids::builtin_signatures();
    const auto second = tessik_network::ids::builtin_signatures_part2();
    ASSERT_EQ(first.size(), 95u);
    ASSERT_EQ(second.size(), 100u);
    EXPECT_EQ(first.capacity(), 220u);  // room for both halves
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].id, 1'000'001 + i);
    for (std::size_t i = 0; i < second.size(); ++i) EXPECT_EQ(second[i].id, 1'000'101 + i);
}

TEST(BuiltinSignatures, FirstAndLastRowsOfEachHalf) {
    const auto list = combined();
    ASSERT_EQ(list.size(), 195u);
    struct Row {
        std::size_t index;
        Signature expected;
    };
    auto sig = [](std::uint32_t id, std::string name, std::string_view pattern, Severity sev, AttackCategory cat,
                  std::optional<std::string> cve, std::string mitre) {
        return Signature{id, std::move(name), {pattern.begin(), pattern.end()}, sev, cat, std::move(cve),
                         std::move(mitre), true};
    };
    for (const Row& r : {
             Row{0, sig(1000001, "SQLi: UNION SELECT", "union select", Severity::Critical,
                        AttackCategory::SqlInjection, std::nullopt, "T1190")},
             Row{94, sig(1000095, "PathTrav: php://input", "php://input", Severity::Critical,
                         AttackCategory::PathTraversal, std::nullopt, "T1083")},
             Row{95, sig(1000101, "Shell: NOP sled x86", "\0\0\0\0\0\0"sv, Severity::Critical,
                         AttackCategory::Shellcode, std::nullopt, "T1203")},
             Row{194, sig(1000200, "Exfil: Dropbox API", "content.dropboxapi.com", Severity::Medium,
                          AttackCategory::DataExfiltration, std::nullopt, "T1567.002")},
         }) {
        EXPECT_EQ(list[r.index], r.expected) << r.index;
    }
}

TEST(BuiltinSignatures, CountsByCategoryAndSeverity) {
    using Counts = std::array<int, 4>;  // Critical, High, Medium, Low
    std::map<AttackCategory, Counts> by_category;
    Counts all{};
    for (const Signature& s : combined()) {
        ASSERT_NE(s.severity, Severity::Info) << s.id;
        const auto column = static_cast<std::size_t>(Severity::Critical) - static_cast<std::size_t>(s.severity);
        by_category[s.category][column] += 1;
        all[column] += 1;
    }
    using enum AttackCategory;
    EXPECT_EQ(by_category, (std::map<AttackCategory, Counts>{
                               {SqlInjection, {10, 15, 4, 1}},
                               {CrossSiteScripting, {1, 16, 8, 0}},
                               {CommandInjection, {12, 13, 0, 0}},
                               {PathTraversal, {3, 10, 1, 1}},
                               {Shellcode, {15, 4, 1, 0}},
                               {C2Beacon, {11, 5, 4, 0}},
                               {CredentialTheft, {12, 3, 0, 0}},
                               {WebShell, {14, 0, 1, 0}},
                               {CryptoMining, {4, 5, 0, 1}},
                               {LateralMovement, {0, 7, 3, 0}},
                               {DataExfiltration, {0, 5, 5, 0}},
                           }));
    EXPECT_EQ(all, (Counts{82, 83, 27, 3}));
}

TEST(BuiltinSignatures, NamesPrefixesIdentifiersAndLengths) {
    const std::map<AttackCategory, std::string_view> prefix{
        {AttackCategory::SqlInjection, "SQLi: "},     {AttackCategory::CrossSiteScripting, "XSS: "},
        {AttackCategory::CommandInjection, "CMDi: "}, {AttackCategory::PathTraversal, "PathTrav: "},
        {AttackCategory::Shellcode, "Shell: "},       {AttackCategory::C2Beacon, "C2: "},
        {AttackCategory::CredentialTheft, "Cred: "},  {AttackCategory::WebShell, "WebShell: "},
        {AttackCategory::CryptoMining, "Crypto: "},   {AttackCategory::LateralMovement, "Lateral: "},
        {AttackCategory::DataExfiltration, "Exfil: "},
    };
    std::set<std::string> names;
    for (const Signature& s : combined()) {
        EXPECT_TRUE(s.name.starts_with(prefix.at(s.category))) << s.id;
        EXPECT_TRUE(names.insert(s.name).second) << "duplicate name " << s.name;
        EXPECT_TRUE(s.enabled) << s.id;
        EXPECT_GE(s.pattern.size(), 1u) << s.id;
        EXPECT_LE(s.pattern.size(), 31u) << s.id;
        ASSERT_TRUE(s.mitre_id.has_value()) << s.id;
        if (s.id <= 1000095) {
            EXPECT_EQ(s.mitre_id->size(), 5u) << s.id;
        }
        EXPECT_EQ(s.cve.has_value(), s.id >= 1000111 && s.id <= 1000120) << s.id;
    }
}

// Bytes that a careless literal would lose or change: NULs, control bytes, trailing spaces, backslashes.
TEST(BuiltinSignatures, PatternsKeepEveryByte) {
    const auto list = combined();
    auto by_id = [&list](std::uint32_t id) {
        return *std::ranges::find(list, id, &Signature::id);
    };
    struct Row {
        std::uint32_t id;
        std::string_view name;
        std::string_view pattern;
    };
    for (const Row& r : {
             Row{1000073, "CMDi: ; cat ", "; cat "sv},
             Row{1000074, "CMDi: && cat ", "&& cat "sv},
             Row{1000075, "CMDi: || cat ", "|| cat "sv},
             Row{1000082, "PathTrav: ..\\..\\", "..\\..\\"sv},
             Row{1000091, "PathTrav: C:\\Windows\\", "C:\\Windows\\"sv},
             Row{1000092, "PathTrav: \\\\..\\", "\\\\..\\"sv},
             Row{1000101, "Shell: NOP sled x86", "\x00\x00\x00\x00\x00\x00"sv},
             Row{1000103, "Shell: ELF header", "\x7f" "ELF"sv},
             Row{1000105, "Shell: PK ZIP in stream", "PK\x03\x04"sv},
             Row{1000117, "Shell: EternalBlue SMB", "\x00\x00\x00\x00SMB"sv},
             Row{1000120, "Shell: PrintNightmare", "\\\\\\pipe\\spoolss"sv},
             Row{1000122, "C2: Cobalt Strike pipe", "\\\\.\\pipe\\msagent_"sv},
             Row{1000145, "Cred: SAM dump", "reg save hklm\\sam"sv},
             Row{1000154, "Cred: SSH private key", "-----BEGIN RSA PRIVATE"sv},
             Row{1000184, "Lateral: SMB admin$", "\\ADMIN$"sv},
             Row{1000188, "Lateral: at.exe", "at.exe \\\\"sv},
             Row{1000193, "Exfil: ICMP tunnel data", "\x08\x00"sv},
         }) {
        const Signature s = by_id(r.id);
        EXPECT_EQ(s.name, r.name) << r.id;
        EXPECT_EQ(pattern_text(s), r.pattern) << r.id;
    }
}

// Every row that the table does not list with its own pattern uses its label in small letters.
TEST(BuiltinSignatures, UnlistedPatternsAreTheLowerCaseLabel) {
    std::set<std::uint32_t> listed{1000003, 1000004, 1000024, 1000025, 1000026, 1000029, 1000031, 1000032,
                                   1000049, 1000050, 1000051, 1000052, 1000056, 1000057, 1000058, 1000091,
                                   1000135, 1000140, 1000150, 1000151, 1000152, 1000154, 1000155, 1000170,
                                   1000171, 1000172, 1000190};
    auto list_range = [&listed](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t id = first; id <= last; ++id) listed.insert(id);
    };
    list_range(1000101, 1000132);
    list_range(1000141, 1000147);
    list_range(1000156, 1000159);
    list_range(1000161, 1000168);
    list_range(1000174, 1000188);  // the mining rows from the pool on, the lateral rows up to at.exe
    list_range(1000191, 1000200);
    ASSERT_EQ(listed.size(), 103u);

    std::size_t by_rule = 0;
    for (const Signature& s : combined()) {
        if (listed.contains(s.id)) continue;
        const std::string label = s.name.substr(s.name.find(": ") + 2);
        EXPECT_EQ(pattern_text(s), ascii_lower(label)) << s.id;
        ++by_rule;
    }
    EXPECT_EQ(by_rule, 92u);
}

TEST(BuiltinSignatures, OnlyBinShAppearsTwice) {
    const auto list = combined();
    std::map<std::vector<std::uint8_t>, std::vector<std::size_t>> indices;
    for (std::size_t i = 0; i < list.size(); ++i) indices[list[i].pattern].push_back(i);
    EXPECT_EQ(indices.size(), 194u);
    const std::string_view bin_sh = "/bin/sh";
    EXPECT_EQ(indices.at({bin_sh.begin(), bin_sh.end()}), (std::vector<std::size_t>{60, 96}));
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
