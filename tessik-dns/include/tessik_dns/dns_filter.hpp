#pragma once
// Filters lookups by the category of the domain asked for, with a policy per client and forced
// safe search on the large search and video sites.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/skeletons.hpp>
#include <tessik_core/regex.hpp>

#include "tessik_dns/types.hpp"

namespace tessik_dns::dns_filter {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// The security categories come first: a security-only policy blocks the codes below `Adult`.
enum class DomainCategory : std::uint8_t {
    Malware,
    Phishing,
    CommandAndControl,
    Cryptomining,
    Adult,
    Gambling,
    Advertising,
    Tracking,
    SocialMedia,
};

struct ClientPolicy {
    std::string name;
    // Days of the week the policy applies, Monday (1) to Sunday (7).
    std::array<std::uint32_t, 2> active_days{1, 7};
    kit::Set<DomainCategory> blocked_categories;
    kit::Set<std::string> allowed_domains;
    kit::Set<std::string> denied_domains;
    bool enforce_safe_search = false;

    static ClientPolicy security_only(std::string name);
};

struct SafeSearchRewrite {
    std::string_view host;
    std::string_view safe_host;
};

// A site's host name -> the same operator's enforced safe-search host.
inline constexpr std::array safe_search_rewrites{
    SafeSearchRewrite{"www.google.com", "forcesafesearch.google.com"},
    SafeSearchRewrite{"google.com", "forcesafesearch.google.com"},
    SafeSearchRewrite{"www.bing.com", "strict.bing.com"},
    SafeSearchRewrite{"www.youtube.com", "restrictmoderate.youtube.com"},
    SafeSearchRewrite{"youtube.com", "restrictmoderate.youtube.com"},
    SafeSearchRewrite{"duckduckgo.com", "safe.duckduckgo.com"},
};

struct DomainRecord {
    std::string category_source;
    std::uint64_t first_seen = 0;
    std::uint64_t last_seen = 0;
    std::uint64_t lookups = 0;
};

struct CategoryRule {
    tessik_core::regex::Regex pattern;
    DomainCategory category{};
    std::string description;
};

struct DnsFilter : kit::SmallEngine<DnsFilter, types::DnsAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"dns_filter", 8_MiB}});
    static constexpr std::size_t cache_capacity = 200'000;

    DnsFilter();  // loads the safe-search rewrites

    kit::Locked<kit::Map<std::string, std::uint64_t>> domain_hits;
    kit::Locked<std::vector<std::pair<std::string, DomainCategory>>> categorised;
    kit::Locked<std::vector<CategoryRule>> rules;
    kit::Locked<kit::Set<std::string>> known_domains;
    kit::Locked<kit::Map<std::string, DomainRecord>> records;
    kit::Locked<kit::Map<std::string, ClientPolicy>> client_policies;
    kit::Locked<ClientPolicy> default_policy{ClientPolicy::security_only("default")};
    kit::Locked<kit::Set<DomainCategory>> blocked_categories;
    kit::Dedup<std::string, kit::Blob> dedup;  // raw answers by name
    std::uint64_t alert_limit = 10'000;
    kit::Counters<4> counters{};
    kit::Map<std::uint64_t, std::uint64_t> address_hits;
    kit::Map<std::string, std::string> safe_search;  // written once, by the constructor
};

}  // namespace tessik_dns::dns_filter
