#pragma once
// Checks that every API call carries the authentication its endpoint requires.
#include <string>
#include <vector>

#include "tessik_api/types.hpp"

namespace tessik_api::auth_enforcer {

struct EndpointPolicy {
    std::string scheme;
    std::vector<std::string> required_scopes;
};

}  // namespace tessik_api::auth_enforcer
