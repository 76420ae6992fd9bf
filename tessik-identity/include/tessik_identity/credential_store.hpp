#pragma once
// Keeps what is known of each user's credentials: kinds, ages and strength, never the secrets.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::credential_store {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct StoredCredential {
    std::string kind;
    std::string fingerprint;
    std::int64_t created_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t rotated_at = 0;
    std::int64_t expires_at = 0;
    std::uint64_t uses = 0;
    double strength = 0.0;
};

using CredentialReport = types::ReportFigures;

struct CredentialStore
    : kit::Report<CredentialStore, types::IdentityAlert, std::string, std::uint8_t, CredentialReport> {
    static constexpr auto components = kit::components({{"cred_cache", 4_MiB}, {"cred_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // Only kept; nothing is sized by it.
    explicit CredentialStore(std::uint64_t max_age_days) : max_age_days(max_age_days) {}

    kit::Locked<kit::Map<std::string, std::vector<StoredCredential>>> credentials;
    std::uint64_t max_age_days;
    kit::Counters<1> counters{};
};

}  // namespace tessik_identity::credential_store
