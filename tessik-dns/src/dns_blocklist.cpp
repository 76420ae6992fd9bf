/*
 * Builds the blocklist with its sample domains already in the locked `blocked` table, keyed by
 * domain.
 */
#include "tessik_dns/dns_blocklist.hpp"

#include <utility>

#include <tessik_core/kit/tables.hpp>

namespace tessik_dns::dns_blocklist {

TESSIK_START_UP DnsBlocklist::DnsBlocklist() {
    kit::load(blocked, seeds, [](const Seed& s) { return std::pair{s.domain, s.category}; });
}

}  // namespace tessik_dns::dns_blocklist
