#pragma once
// Scores systems against the twelve principal PCI DSS requirements.
#include <array>
#include <string_view>

#include "tessik_regulatory/types.hpp"

namespace tessik_regulatory::pci_scanner {

struct PciRequirement {
    std::string_view id;
    std::string_view title;
    double weight;
};

inline constexpr std::array<PciRequirement, 12> requirements{{
    {"1", "Install and maintain network security controls", 1.0},
    {"2", "Apply secure configurations to all system components", 1.0},
    {"3", "Protect stored account data", 1.5},
    {"4", "Protect cardholder data with strong cryptography during transmission", 1.5},
    {"5", "Protect all systems and networks from malicious software", 1.0},
    {"6", "Develop and maintain secure systems and software", 1.2},
    {"7", "Restrict access to system components and cardholder data by business need-to-know", 1.0},
    {"8", "Identify users and authenticate access to system components", 1.2},
    {"9", "Restrict physical access to cardholder data", 0.8},
    {"10", "Log and monitor all access to system components and cardholder data", 1.0},
    {"11", "Test security of systems and networks regularly", 1.0},
    {"12", "Support information security with organizational policies and programs", 0.8},
}};

}  // namespace tessik_regulatory::pci_scanner
