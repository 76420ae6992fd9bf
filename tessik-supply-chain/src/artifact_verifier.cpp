/*
 * Fills the trusted-builder set from the built-in table as each verifier is constructed.
 */
#include "tessik_supply_chain/artifact_verifier.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_supply_chain::artifact_verifier {

TESSIK_START_UP ArtifactVerifier::ArtifactVerifier() { kit::load(trusted_builders, kTrustedBuilders); }

}  // namespace tessik_supply_chain::artifact_verifier
