/*
 * Loads the built-in approval rules into the enforcer when it is constructed. Each constant row
 * pairs an action name with a level, optional limits and whether a reason is required, and is
 * turned into a PolicyRule with strings of its own.
 */
#include "tessik_ai/human_in_the_loop_enforcer.hpp"

#include <array>

#include <tessik_core/kit/tables.hpp>

namespace tessik_ai::human_in_the_loop_enforcer {
namespace {

struct RuleRow {
    std::string_view action;
    std::string_view description;
    std::uint8_t level;
    bool requires_reason;
    // Empty means no amount applies, not an amount of 0; in the table only financial_transfer sets
    // one, at 1000.0.
    std::optional<double> amount_threshold;
    std::optional<std::uint32_t> limit;
};
constexpr std::nullopt_t kNone = std::nullopt;

// Rows run from level 5 down to level 1. Only the level 4 rows require a reason; the level 5 and
// level 1 rows carry no limit.
constexpr std::array<RuleRow, 18> kRules{{
    {"delete_all", "Mass deletion", 5, false, kNone, kNone},
    {"format_disk", "Disk formatting", 5, false, kNone, kNone},
    {"drop_database", "Database destruction", 5, false, kNone, kNone},
    {"rm -rf", "Recursive deletion", 5, false, kNone, kNone},
    {"financial_transfer", "Financial transfer", 4, true, 1000.0, 3},
    {"send_email", "Email sending", 4, true, kNone, 10},
    {"api_key_create", "API key creation", 4, true, kNone, 2},
    {"deploy", "Deployment", 4, true, kNone, 3},
    {"publish", "Public publishing", 4, true, kNone, 5},
    {"file_delete", "File deletion", 3, false, kNone, 20},
    {"network_request", "External network request", 3, false, kNone, 100},
    {"install_package", "Package installation", 3, false, kNone, 10},
    {"execute_code", "Code execution", 3, false, kNone, 50},
    {"database_write", "Database write", 3, false, kNone, 100},
    {"file_write", "File write", 2, false, kNone, 200},
    {"config_change", "Configuration change", 2, false, kNone, 20},
    {"file_read", "File read", 1, false, kNone, kNone},
    {"search", "Search operation", 1, false, kNone, kNone},
}};

}  // namespace

TESSIK_START_UP HumanInTheLoopEnforcer::HumanInTheLoopEnforcer() {
    // PolicyRule is filled by position in a different order from RuleRow: threshold first, and
    // limit before requires_reason and level.
    kit::load(rules, kRules, [](const auto& r) {
        return PolicyRule{r.amount_threshold, std::string(r.action), std::string(r.description), r.limit,
                            r.requires_reason, r.level};
    });
}

}  // namespace tessik_ai::human_in_the_loop_enforcer
