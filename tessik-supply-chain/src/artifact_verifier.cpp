#include "tessik_supply_chain/artifact_verifier.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_supply_chain::artifact_verifier {

ArtifactVerifier::ArtifactVerifier() { kit::load(trusted_builders, kTrustedBuilders); }

}  // namespace tessik_supply_chain::artifact_verifier
