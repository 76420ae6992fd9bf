#pragma once
// Checks that artifacts come from trusted builders and signers.
#include <array>
#include <string_view>

namespace tessik_supply_chain::artifact_verifier {

// Trust goes by the builder's name alone, matched whole and case-sensitively.
inline constexpr std::array<std::string_view, 7> kTrustedBuilders{
    "github-actions", "gitlab-ci", "jenkins-ci", "circleci", "sigstore-cosign", "notary-v2", "gpg-release-key",
};

}  // namespace tessik_supply_chain::artifact_verifier
