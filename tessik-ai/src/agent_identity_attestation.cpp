#include "tessik_ai/agent_identity_attestation.hpp"

#include <array>

#include <tessik_core/kit/tables.hpp>

namespace tessik_ai::agent_identity_attestation {
namespace {

// Identities that belong to the system itself; no agent may claim them.
constexpr std::array<std::string_view, 2> kReserved{"system", "root"};

}  // namespace

TESSIK_START_UP AgentIdentityAttestation::AgentIdentityAttestation() {
    kit::load(reserved_identities, kReserved);
}

}  // namespace tessik_ai::agent_identity_attestation
