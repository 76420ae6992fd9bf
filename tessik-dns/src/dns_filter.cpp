/*
 * Builds the security-only policy and fills the filter's safe-search map from its constant table.
 */
#include "tessik_dns/dns_filter.hpp"

#include <utility>

#include <tessik_core/kit/tables.hpp>

namespace tessik_dns::dns_filter {

ClientPolicy ClientPolicy::security_only(std::string name) {
    ClientPolicy policy;
    policy.name = std::move(name);
    // These are codes 0 to 3. The list is written out, so a new security category must be added
    // here too.
    for (auto code : {DomainCategory::Malware, DomainCategory::Phishing, DomainCategory::CommandAndControl,
                      DomainCategory::Cryptomining}) {
        policy.blocked_categories.insert(code);
    }
    return policy;
}

TESSIK_START_UP DnsFilter::DnsFilter() {
    kit::load(safe_search, safe_search_rewrites, [](const SafeSearchRewrite& r) { return std::pair{r.host, r.safe_host}; });
}

}  // namespace tessik_dns::dns_filter
