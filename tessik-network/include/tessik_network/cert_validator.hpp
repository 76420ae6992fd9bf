#pragma once
// Keeps certificate status by text key and certificate records, against a policy of weak signature
// algorithms and a minimum key size.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"
#include "tessik_network/window_summaries.hpp"

namespace tessik_network::cert_validator {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

inline constexpr std::array<std::string_view, 2> kWeakAlgorithms{"md5WithRSAEncryption", "sha1WithRSAEncryption"};
inline constexpr std::uint32_t kMinKeySizeBits = 2048;

using CertWindowSummary = window_summaries::CountSummary<struct Cert, 4>;

struct CertStatus {
    bool valid = false;
    bool revoked = false;
    std::int64_t checked_at = 0;  // seconds since the Unix epoch, UTC
};

struct CertRecord {
    std::string subject;
    std::string issuer;
    std::string serial;
    std::string fingerprint;
    std::string signature_algorithm;
    std::int64_t not_before = 0;  // seconds since the Unix epoch, UTC
    std::int64_t not_after = 0;
    std::uint32_t key_bits = 0;
};

struct CertEvent {
    std::string component;
    std::string title;
    std::string details;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    types::Severity severity = types::Severity::Info;
};

struct CertValidator : kit::Window<CertValidator, kit::NoAlerts, std::string, CertStatus, CertWindowSummary> {
    static constexpr auto components = kit::components({{"cert_cache", 4_MiB}, {"cert_audit", 256_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 50'000, .prune_limit = 50'000, .max_age = 24h};
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};

    CertValidator();  // loads the weak-algorithm list

    kit::Locked<kit::Map<std::string, CertRecord>> records;   // by fingerprint
    kit::Locked<kit::Map<std::string, std::string>> pinned;   // host -> fingerprint
    kit::Locked<std::vector<std::string>> weak_algorithms;
    std::uint32_t min_key_bits = kMinKeySizeBits;
    kit::Locked<std::vector<CertEvent>> events;
};

}  // namespace tessik_network::cert_validator
