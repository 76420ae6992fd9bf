#pragma once
// Checks that an AI agent is who it claims to be: a cache of verifications, the recent attestations,
// the known agents, the identities no agent may claim and a queue of attestation results.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/pruning.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::agent_identity_attestation {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Attestation {
    std::string agent;
    std::string claimed_identity;
    std::string issuer;
    std::string evidence_digest;
    std::int64_t timestamp = 0;
    bool verified = false;
};

struct AgentRecord {
    std::string agent;
    std::string key_fingerprint;
    std::string issuer;
    std::vector<std::string> capabilities;
    std::int64_t registered_at = 0;
    std::uint64_t attestations = 0;
};

struct AttestationEntry {
    std::string agent;
    std::int64_t timestamp = 0;
    bool verified = false;
};

struct AgentIdentityAttestation : kit::Module<AgentIdentityAttestation, types::AiAlert> {
    static constexpr auto components = kit::components({{"agent_identity_attestation", 4_MiB}});
    static constexpr std::string_view cache_name = "identity_verify_cache";

    AgentIdentityAttestation();

    guard_holders::TextCache cache{20'000};
    kit::ChangeLog<> diffs;
    kit::Pruned<Attestation, std::uint64_t> recent{5'000, std::nullopt};
    double false_accept_limit = 0.001;
    agent_holders::StepHistory history;
    kit::Matrix<> matrix{0.0};
    kit::Locked<kit::Map<std::string, AgentRecord>> agents;
    kit::Locked<kit::Set<std::string>> revoked;
    kit::Locked<kit::Set<std::string>> reserved_identities;
    guard_holders::Queue<AttestationEntry> entries{1'000};
    kit::Counters<6> counters{};
    bool require_signature = false;
};

}  // namespace tessik_ai::agent_identity_attestation
