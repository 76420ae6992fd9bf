/*
 * Stores access rules as two linked tables on a small engine: one maps a user to role names, the
 * other maps a role name to its permission set.
 */
#pragma once
// Roles, the permissions they grant, and who holds them.
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::rbac_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Role {
    std::string name;
    std::string description;
    kit::Set<std::string> permissions;
};

struct RbacEngine : kit::SmallEngine<RbacEngine, types::IdentityAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"rbac_engine", 4_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;
    kit::Locked<kit::Map<std::string, Role>> roles;
    // Holds names, not Role copies, so a permission change is made once in roles. A name can
    // outlast its role, so a lookup must allow for a miss.
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> roles_by_user;
};

}  // namespace tessik_identity::rbac_engine
