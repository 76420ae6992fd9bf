#pragma once
// Validates DNSSEC chains of trust from the root zone's trust anchor down.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_dns/types.hpp"

namespace tessik_dns::dnssec_validator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct ZoneState {
    std::uint64_t validated = 0;
    std::uint64_t failed = 0;
    std::uint64_t last_checked = 0;
};

struct DnssecValidator : kit::SmallEngine<DnssecValidator, types::DnsAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"dnssec_validator", 4_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;

    // Reads the clock once, for the root anchor's time.
    explicit DnssecValidator(bool strict);

    kit::Locked<kit::Map<std::string, std::vector<TrustAnchor>>> trust_anchors;  // zone -> anchors
    kit::Locked<kit::Map<std::string, ZoneState>> zones;
    kit::Locked<kit::Map<std::string, std::uint64_t>> key_expiry;
    kit::Locked<kit::Map<std::string, std::uint64_t>> negative_answers;
    kit::Counters<8> counters{};
    std::uint64_t alert_limit = 5'000;
    std::uint64_t signature_grace_seconds = 3'600;
    bool strict;
};

}  // namespace tessik_dns::dnssec_validator
