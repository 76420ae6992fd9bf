#include "tessik_ai/agent_identity_attestation.hpp"

#include <array>

namespace tessik_ai::agent_identity_attestation {
namespace {

// Identities that belong to the system itself; no agent may claim them.
constexpr std::array<std::string_view, 2> kReserved{"system", "root"};

}  // namespace

AgentIdentityAttestation::AgentIdentityAttestation() {
    reserved_identities.write([](auto& set) {
        set.reserve(kReserved.size());
        for (auto name : kReserved) set.emplace(name);
    });
}

}  // namespace tessik_ai::agent_identity_attestation
