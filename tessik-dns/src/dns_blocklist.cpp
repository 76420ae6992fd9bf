#include "tessik_dns/dns_blocklist.hpp"

namespace tessik_dns::dns_blocklist {

DnsBlocklist::DnsBlocklist() {
    // One write lock per seed, as any later addition takes it.
    for (const auto& seed : seeds) {
        blocked.write([&](auto& map) { map.emplace(seed.domain, seed.category); });
    }
}

}  // namespace tessik_dns::dns_blocklist
