#pragma once
// Validates DNSSEC chains of trust from the root zone's trust anchor down.
#include <cstdint>
#include <string>
#include <string_view>

namespace tessik_dns::dnssec_validator {

struct TrustAnchor {
    std::string zone;
    std::string digest;  // SHA-256 of the key's delegation-signer record, upper-case hexadecimal
    std::string label;
    std::int64_t added_at = 0;  // seconds since the Unix epoch
    std::uint8_t active = 1;
    std::uint16_t key_tag = 0;

    friend bool operator==(const TrustAnchor&, const TrustAnchor&) = default;
};

// The root zone's key-signing key of 2017 (algorithm 8, digest type 2).
struct RootAnchor {
    static constexpr std::string_view zone = ".";
    static constexpr std::string_view digest = "E06D44B80B8F1D39A95C0B0D7C65D08458E880409BBC683457104237C7F8EC8D";
    static constexpr std::string_view label = "IANA Root KSK 2017";
    static constexpr std::uint16_t key_tag = 20326;
};

// The root anchor, taken into the table at `now`.
TrustAnchor root_anchor(std::int64_t now);

}  // namespace tessik_dns::dnssec_validator
