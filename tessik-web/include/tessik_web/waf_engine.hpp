#pragma once
// The web application firewall: request-inspection rules and User-Agent patterns, compiled once.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/regex.hpp>

#include "tessik_web/types.hpp"
#include "tessik_web/waf_rules.hpp"

namespace tessik_web::waf_engine {

struct WafRule {
    std::string name;
    std::vector<Target> targets;
    tessik_core::regex::Regex expression;
    std::uint64_t hits = 0;
    std::uint32_t id = 0;
    std::uint32_t score = 0;  // anomaly score
    bool on = true;
    types::Severity severity = types::Severity::Low;
    Category category = Category::Xss;
};

}  // namespace tessik_web::waf_engine
