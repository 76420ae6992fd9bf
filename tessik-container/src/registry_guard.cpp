/*
 * Fills each guard's own prefix set and tag list from the header's compile-time tables.
 */
#include "tessik_container/registry_guard.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_container::registry_guard {

TESSIK_START_UP RegistryGuard::RegistryGuard() {
    kit::load(trusted_prefixes, trusted_registry_prefixes);
    kit::load(blocked_image_tags, blocked_tags);
}

}  // namespace tessik_container::registry_guard
