#pragma once
// The partners that identities are federated with, and the identities linked through each.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::identity_federation {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct FederatedPartner {
    std::string name;
    std::string protocol;
    std::optional<std::string> metadata_url;
    std::int64_t trusted_since = 0;  // seconds since the Unix epoch, UTC
};

struct FederatedIdentity {
    std::string partner;
    std::string external_id;
    std::string local_user;
    std::int64_t linked_at = 0;  // seconds since the Unix epoch, UTC
};

struct IdentityFederation : kit::SmallEngine<IdentityFederation, types::IdentityAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"identity_federation", 4_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;
    kit::Locked<std::vector<FederatedPartner>> partners;
    kit::Locked<kit::Map<std::string, std::vector<FederatedIdentity>>> identities;
};

}  // namespace tessik_identity::identity_federation
