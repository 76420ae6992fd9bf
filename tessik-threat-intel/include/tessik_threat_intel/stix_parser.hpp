/*
 * Declares a small engine that holds parsed STIX objects in a guarded list.
 */
#pragma once
// Reads STIX objects out of shared threat reports.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_threat_intel/types.hpp"

namespace tessik_threat_intel::stix_parser {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct StixObject {
    std::string id;
    std::string type;
    // Optional, so an object without a name stays distinct from one whose name is empty.
    std::optional<std::string> name;
    std::optional<std::string> pattern;
    std::int64_t created = 0;  // seconds since the Unix epoch, UTC
    std::int64_t modified = 0;
    double confidence = 0.0;
};

struct StixParser : kit::SmallEngine<StixParser, types::ThreatAlert, std::string, std::uint64_t> {
    static constexpr auto components = kit::components({{"stix_parser", 4_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;
    // A list does not merge equal ids. In STIX, versions of one object share an id, and the later
    // `modified` marks the newer.
    kit::Locked<std::vector<StixObject>> objects;
    kit::Counters<1> counters{};
};

}  // namespace tessik_threat_intel::stix_parser
