/*
 * Compiles a table of rule rows and a list of User-Agent patterns into the matchers the firewall
 * holds. Both loops pass their patterns through one shared skip recorder, which hands back a
 * compiled expression or nothing. A pattern that fails costs only its own entry, and construction
 * carries on with the next, so both lists keep the input order.
 */
#include "tessik_web/waf_engine.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>

namespace tessik_web::waf_engine {
namespace {

constexpr std::string_view kLogTarget = "tessik_web::waf_engine";

}  // namespace

TESSIK_START_UP WafEngine::WafEngine(std::span<const RuleRow> rule_rows, std::span<const std::string_view> agent_patterns) {
    rules.reserve(rule_rows.size());
    for (const RuleRow& row : rule_rows) {
        auto compiled = skipped.compile(row.pattern, kMatchOptions, std::to_string(row.id), kLogTarget,
                                        [&](std::string_view message) {
                                            return fmt::format("WAF rule {} left out: {}", row.id, message);
                                        });
        if (!compiled) continue;
        rules.push_back(WafRule{
            .name = std::string(row.name),
            .targets = {row.targets.begin(), row.targets.end()},
            .expression = std::move(*compiled),
            .id = row.id,
            .score = row.score,
            .severity = row.severity,
            .category = row.category,
        });
    }
    user_agents.reserve(agent_patterns.size());
    for (std::size_t i = 0; i < agent_patterns.size(); ++i) {
        // Labels count from one: the pattern at index 2 is recorded as "user-agent 3".
        auto compiled = skipped.compile(agent_patterns[i], kMatchOptions, "user-agent " + std::to_string(i + 1),
                                        kLogTarget, [&](std::string_view message) {
                                            return fmt::format("WAF User-Agent pattern {} left out: {}", i + 1, message);
                                        });
        // After a skip, later patterns move up a place, so positions may differ from the input's.
        if (compiled) user_agents.push_back(std::move(*compiled));
    }
}

}  // namespace tessik_web::waf_engine
