#include "tessik_dns/dns_filter.hpp"

#include <utility>

namespace tessik_dns::dns_filter {

ClientPolicy ClientPolicy::security_only(std::string name) {
    ClientPolicy policy;
    policy.name = std::move(name);
    for (auto code : {DomainCategory::Malware, DomainCategory::Phishing, DomainCategory::CommandAndControl,
                      DomainCategory::Cryptomining}) {
        policy.blocked_categories.insert(code);
    }
    return policy;
}

}  // namespace tessik_dns::dns_filter

namespace tessik_dns::dns_filter {

DnsFilter::DnsFilter() {
    for (const auto& row : safe_search_rewrites) safe_search.emplace(row.host, row.safe_host);
}

}  // namespace tessik_dns::dns_filter
