#pragma once
// Checks that artifacts come from trusted builders and signers.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "tessik_supply_chain/supply_window.hpp"

namespace tessik_supply_chain::artifact_verifier {
namespace kit = tessik_core::kit;
using namespace std::chrono_literals;

// Trust goes by the builder's name alone, matched whole and case-sensitively.
inline constexpr std::array<std::string_view, 7> kTrustedBuilders{
    "github-actions", "gitlab-ci", "jenkins-ci", "circleci", "sigstore-cosign", "notary-v2", "gpg-release-key",
};

struct Artifact {
    std::string name;
    std::string digest;
    std::string builder;
    std::int64_t built_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t verifications = 0;
};

using VerifyWindowSummary = supply_window::Summary;

struct ArtifactVerifier : supply_window::SupplyWindow<ArtifactVerifier> {
    static constexpr kit::WindowParams params = supply_window::params(604'800s);
    static constexpr kit::compute::PercentZero compute{};

    ArtifactVerifier();

    kit::Locked<kit::Map<std::string, Artifact>> artifacts;
    kit::Locked<kit::Set<std::string>> trusted_builders;
    kit::Counters<2> counters{};
};

}  // namespace tessik_supply_chain::artifact_verifier
