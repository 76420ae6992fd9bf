#pragma once
// The intrusion detector's signature record, its attack families and the built-in signature set.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::ids {

using types::Severity;

enum class AttackCategory : std::uint8_t {
    SqlInjection,
    CrossSiteScripting,
    CommandInjection,
    PathTraversal,
    Shellcode,
    C2Beacon,
    ProtocolExploit,
    CredentialTheft,
    WebShell,
    CryptoMining,
    LateralMovement,
    DataExfiltration,
    BruteForce,
    Reconnaissance,
    DenialOfService,
    MalwareCallback,
};

inline constexpr std::array<std::string_view, 16> kAttackCategoryNames{
    "SqlInjection",    "CrossSiteScripting", "CommandInjection", "PathTraversal",
    "Shellcode",       "C2Beacon",           "ProtocolExploit",  "CredentialTheft",
    "WebShell",        "CryptoMining",       "LateralMovement",  "DataExfiltration",
    "BruteForce",      "Reconnaissance",     "DenialOfService",  "MalwareCallback",
};

constexpr std::string_view category_name(AttackCategory c) {
    const auto i = static_cast<std::size_t>(c);
    return i < kAttackCategoryNames.size() ? kAttackCategoryNames[i] : std::string_view{};
}

struct Signature {
    std::uint32_t id = 0;
    std::string name;
    std::vector<std::uint8_t> pattern;  // raw bytes; NUL and bytes above 127 included
    Severity severity = Severity::Info;
    AttackCategory category = AttackCategory::SqlInjection;
    std::optional<std::string> cve;
    std::optional<std::string> mitre_id;
    bool enabled = true;

    friend bool operator==(const Signature&, const Signature&) = default;
};

// Compact JSON object, keys in member order; the pattern as an array of byte values.
void to_json(nlohmann::ordered_json& j, const Signature& s);
void to_json(nlohmann::ordered_json& j, AttackCategory c);

// The two halves of the built-in set: ids 1000001 to 1000095, then 1000101 to 1000200.
std::vector<Signature> builtin_signatures();
std::vector<Signature> builtin_signatures_part2();

}  // namespace tessik_network::ids
