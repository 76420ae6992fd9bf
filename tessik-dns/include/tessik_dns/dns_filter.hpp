#pragma once
// Filters lookups by the category of the domain asked for, with a policy per client and forced
// safe search on the large search and video sites.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <tessik_core/kit/hash.hpp>

namespace tessik_dns::dns_filter {
namespace kit = tessik_core::kit;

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

}  // namespace tessik_dns::dns_filter
