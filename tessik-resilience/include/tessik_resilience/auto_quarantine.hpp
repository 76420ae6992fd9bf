#pragma once
// Decides how hard to contain a threat by its kind, and keeps the quarantined items.
#include <array>
#include <cstdint>

namespace tessik_resilience::auto_quarantine {

enum class ThreatKind : std::uint8_t {
    Ransomware, Trojan, Worm, Adware, Spyware, Unwanted, Suspicious, Rootkit, Exploit, Wiper,
};

// No kind of the table maps to `None`: every known threat is at least monitored.
enum class Containment : std::uint8_t { None, Monitor, Isolate, Quarantine };

struct CodeRow {
    ThreatKind kind;
    Containment containment;
};

inline constexpr std::array<CodeRow, 10> kContainmentTable{{
    {ThreatKind::Ransomware, Containment::Quarantine},
    {ThreatKind::Trojan, Containment::Isolate},
    {ThreatKind::Worm, Containment::Isolate},
    {ThreatKind::Adware, Containment::Monitor},
    {ThreatKind::Spyware, Containment::Isolate},
    {ThreatKind::Unwanted, Containment::Monitor},
    {ThreatKind::Suspicious, Containment::Monitor},
    {ThreatKind::Rootkit, Containment::Quarantine},
    {ThreatKind::Exploit, Containment::Isolate},
    {ThreatKind::Wiper, Containment::Quarantine},
}};

}  // namespace tessik_resilience::auto_quarantine
