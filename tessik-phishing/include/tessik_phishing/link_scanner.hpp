#pragma once
// Recognises suspicious link shapes with six regular expressions compiled at construction.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/module.hpp>
#include <tessik_core/kit/record_json.hpp>
#include <tessik_core/regex.hpp>

#include "tessik_phishing/types.hpp"

namespace tessik_phishing::link_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

inline constexpr std::array<std::string_view, 6> kLinkExpressions{
    R"(https?://\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})",                           // IPv4 literal host
    R"((?i)^data:\s*text/html)",                                                // HTML data URI
    R"(xn--[a-z0-9]+)",                                                         // punycode label
    R"(\.\w{2,4}\.\w{2,4}$)",                                                   // double extension
    R"(://[^:]+:[^@]+@)",                                                       // credentials before the host
    R"((?i)(?:redirect|url|next|return|goto|dest|target|rurl|link)=https?)",    // open redirect
};

// A cached verdict on one link.
struct LinkVerdict {
    std::uint8_t flags = 0;  // one bit per expression that matched
    double risk = 0.0;
    std::int64_t checked_at = 0;
};

// The cache demotes verdicts to its cold tier as JSON.
TESSIK_RECORD_JSON(LinkVerdict, flags, risk, checked_at)

struct LinkScanner : kit::Module<LinkScanner, types::PhishingAlert> {
    static constexpr auto components = kit::components({{"link_scanner", 8_MiB}});

    // Compiles the expressions first; the catalogue passes the built-in ones, which always compile,
    // so one that does not is a programming error and ends the process.
    explicit LinkScanner(std::span<const std::string_view> patterns = kLinkExpressions);

    std::vector<tessik_core::regex::Regex> expressions;  // first, so built before anything else; read-only
    kit::Cache<std::string, LinkVerdict> cache{200'000};
    kit::Locked<kit::Map<std::string, std::string>> redirects;  // link -> where it led
    kit::Locked<kit::Set<std::string>> trusted_hosts;
    kit::Counters<3> counters{};
    kit::Locked<kit::Map<std::string, std::uint64_t>> host_hits;
};

}  // namespace tessik_phishing::link_scanner
