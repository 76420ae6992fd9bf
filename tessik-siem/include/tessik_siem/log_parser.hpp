/*
 * Keeps a locked list of format descriptions beside the kit's small engine, whose cache size is
 * fixed at compile time.
 */
#pragma once
// The log formats the SIEM knows how to split into fields.
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::log_parser {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Pairs one pattern with an ordered list of field names; nothing in the record ties their number
// to the pattern.
struct LogFormat {
    std::string name;
    std::string pattern;
    std::vector<std::string> fields;
};

struct LogParser : kit::SmallEngine<LogParser, kit::NoAlerts, std::string, std::uint32_t> {
    static constexpr auto components = kit::components({{"log_parser", 2_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Locked<std::vector<LogFormat>> formats;
    kit::Counters<2> counters{};
};

}  // namespace tessik_siem::log_parser
