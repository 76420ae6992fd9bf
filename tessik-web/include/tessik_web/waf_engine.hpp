#pragma once
// The web application firewall: request-inspection rules and User-Agent patterns, compiled once.
// A pattern that does not compile is left out, and the skip is recorded with the engine's message.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/module.hpp>
#include <tessik_core/kit/skip_record.hpp>
#include <tessik_core/regex.hpp>

#include "tessik_web/types.hpp"
#include "tessik_web/waf_rules.hpp"

namespace tessik_web::waf_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

// Requests one client sent in the current window.
struct ClientWindow {
    std::uint64_t requests = 0;
    std::uint64_t window_start = 0;
};

struct WafEngine : kit::Module<WafEngine, types::WebAlert> {
    static constexpr auto components = kit::components({{"waf_engine", 4_MiB}});

    // Built from the given tables; the catalogue passes the built-in ones.
    explicit WafEngine(std::span<const RuleRow> rule_rows = kRules,
                       std::span<const std::string_view> agent_patterns = kUserAgentPatterns);

    std::vector<WafRule> rules;  // read-only after construction
    std::vector<tessik_core::regex::Regex> user_agents;
    kit::Cache<std::string, std::uint64_t> cache{50'000};
    kit::Locked<kit::Map<std::string, ClientWindow>> clients;
    std::int64_t max_requests = 100;  // per client and window
    std::int64_t window_seconds = 60;
    kit::Locked<kit::Set<std::string>> blocked_addresses;
    kit::Locked<kit::Set<std::string>> allowed_addresses;
    std::int64_t max_uri_bytes = 8'192;
    std::int64_t max_body_bytes = 10'485'760;
    std::int64_t max_header_bytes = 16'384;
    kit::Counters<4> counters{};
    kit::Locked<kit::Map<std::uint64_t, std::uint64_t>> request_scores;  // request hash -> anomaly score
    std::int32_t block_score = 5;
    std::int32_t warn_score = 3;
    // Rules (by id) and User-Agent patterns (by position from 1) that did not compile.
    kit::SkipRecord skipped;
};

}  // namespace tessik_web::waf_engine
