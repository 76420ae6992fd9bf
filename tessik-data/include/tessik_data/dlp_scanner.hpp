/*
 * Declares named patterns with a severity, the matches they give, and the engine that stores both.
 * The two lists start empty and are locked separately.
 */
#pragma once
// Finds data that must not leave, by rules; it ships with none.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_data/types.hpp"

namespace tessik_data::dlp_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DlpRule {
    std::string name;
    std::string pattern;
    types::Severity severity = types::Severity::Low;
};

struct DlpMatch {
    // A rule is referred to by text, not by pointer, so a match stays readable after the rule list
    // changes.
    std::string rule;
    std::string excerpt;
    std::uint64_t offset = 0;
    std::int64_t timestamp = 0;
};

struct DlpScanner : kit::SmallEngine<DlpScanner, types::DataAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"dlp_scanner", 8_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;

    kit::Locked<std::vector<DlpRule>> rules;
    kit::Locked<std::vector<DlpMatch>> matches;
    kit::Counters<2> counters{};
};

}  // namespace tessik_data::dlp_scanner
