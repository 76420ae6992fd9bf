/*
 * Fills each new detector's host set from the fixed table at construction.
 */
#include "tessik_mobile/rogue_app_store.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_mobile::rogue_app_store {

TESSIK_START_UP RogueAppStore::RogueAppStore() {
    kit::load(known_store_hosts, store_hosts);
}

}  // namespace tessik_mobile::rogue_app_store
