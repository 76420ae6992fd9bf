#pragma once
// Checks that every API call carries the authentication its endpoint requires.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_api/types.hpp"

namespace tessik_api::auth_enforcer {
namespace kit = tessik_core::kit;

struct EndpointPolicy {
    std::string scheme;
    std::vector<std::string> required_scopes;
};

struct AuthEnforcer : kit::SmallEngine<AuthEnforcer, types::ApiAlert, std::string, std::uint64_t> {
    static constexpr std::size_t cache_capacity = 10'000;

    kit::Locked<kit::Map<std::string, EndpointPolicy>> policies;  // endpoint -> policy
    kit::Counters<2> counters{};
};

}  // namespace tessik_api::auth_enforcer
