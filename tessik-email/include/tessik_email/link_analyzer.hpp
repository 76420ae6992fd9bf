#pragma once
// Flags links in messages that hide their destination.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/tables.hpp>

#include "tessik_email/message_report.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::link_analyzer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Two URL shorteners, then HTML data URIs, script URIs and credentials before the host.
inline constexpr std::array<std::string_view, 5> kLinkMarkers{
    "bit.ly", "tinyurl.com", "data:text/html", "javascript:", "@",
};

struct LinkReport {
    std::uint64_t links = 0;
    std::uint64_t suspicious = 0;
    double suspicious_rate = 0.0;
    std::int64_t generated_at = 0;
};

struct LinkAnalyzer : message_report::MessageReport<LinkAnalyzer, bool, LinkReport> {
    static constexpr auto components = kit::components({{"link_cache", 4_MiB}, {"link_audit", 512_KiB}});

    LinkAnalyzer() { kit::load(markers, kLinkMarkers); }

    std::vector<std::string> markers;  // never changed after construction, so not locked
    kit::Locked<kit::Set<std::string>> flagged_links;
    kit::Counters<3> counters{};
};

}  // namespace tessik_email::link_analyzer
