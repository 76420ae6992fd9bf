#include "tessik_container/registry_guard.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_container::registry_guard {

RegistryGuard::RegistryGuard() {
    kit::load(trusted_prefixes, trusted_registry_prefixes, [](std::string_view p) { return std::string(p); });
    kit::load(blocked_image_tags, blocked_tags, [](std::string_view t) { return std::string(t); });
}

}  // namespace tessik_container::registry_guard
