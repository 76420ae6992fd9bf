#pragma once
// The intrusion detector's signature record, its attack families and the built-in signature set.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <tessik_core/kit/enum_table.hpp>
#include <tessik_core/kit/record_json.hpp>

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

inline constexpr auto kAttackCategories = tessik_core::kit::enum_table<AttackCategory>({
    {AttackCategory::SqlInjection, "SqlInjection"},
    {AttackCategory::CrossSiteScripting, "CrossSiteScripting"},
    {AttackCategory::CommandInjection, "CommandInjection"},
    {AttackCategory::PathTraversal, "PathTraversal"},
    {AttackCategory::Shellcode, "Shellcode"},
    {AttackCategory::C2Beacon, "C2Beacon"},
    {AttackCategory::ProtocolExploit, "ProtocolExploit"},
    {AttackCategory::CredentialTheft, "CredentialTheft"},
    {AttackCategory::WebShell, "WebShell"},
    {AttackCategory::CryptoMining, "CryptoMining"},
    {AttackCategory::LateralMovement, "LateralMovement"},
    {AttackCategory::DataExfiltration, "DataExfiltration"},
    {AttackCategory::BruteForce, "BruteForce"},
    {AttackCategory::Reconnaissance, "Reconnaissance"},
    {AttackCategory::DenialOfService, "DenialOfService"},
    {AttackCategory::MalwareCallback, "MalwareCallback"},
});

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

// The fixed size a cached signature is charged, whatever the length of its texts.
inline constexpr std::size_t kSignatureRecordSize = 104;

// The category's name; writing a value without one, or reading a name of no category, is a JSON error.
void to_json(nlohmann::ordered_json& j, AttackCategory c);
void from_json(const nlohmann::ordered_json& j, AttackCategory& c);

// Compact JSON object, keys in member order; the pattern as an array of byte values, the severity
// and the category as their names. Reading refuses what a member cannot hold (a number out of its
// range, a fraction, a value of another kind, an unknown name) with a JSON error naming the member.
TESSIK_RECORD_JSON(Signature, id, name, pattern, severity, category, cve, mitre_id, enabled)

// The two halves of the built-in set: ids 1000001 to 1000095, then 1000101 to 1000200.
std::vector<Signature> builtin_signatures();
std::vector<Signature> builtin_signatures_part2();

}  // namespace tessik_network::ids
