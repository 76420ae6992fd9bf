// The permission, tool-call, loop, conflict, delegation and identity guards: the reserved identities,
// the tool-call window's validation and each guard's holders (their settings are in ai_tables.txt).
#include "tessik_ai/agent_identity_attestation.hpp"
#include "tessik_ai/agent_permission_boundary.hpp"
#include "tessik_ai/agentic_loop_detector.hpp"
#include "tessik_ai/delegation_chain_auditor.hpp"
#include "tessik_ai/multi_agent_conflict.hpp"
#include "tessik_ai/tool_call_validator.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace {

namespace ai = tessik_ai;
namespace tcv = ai::tool_call_validator;
using std::chrono::seconds;

// The reserved identities are matched as written.
TEST(AgentIdentityAttestation, ReservedIdentitiesAreCaseSensitive) {
    const ai::agent_identity_attestation::AgentIdentityAttestation m;
    const auto reserved = m.reserved_identities.copy();
    EXPECT_FALSE(reserved.contains("System"));
    // The trailing space shows that a name is not trimmed before the lookup.
    EXPECT_FALSE(reserved.contains("root "));
    EXPECT_TRUE(m.revoked.copy().empty());
}

TEST(ToolCallValidator, WindowValidationJudgesNothing) {
    const tcv::ToolCallValidator m;
    // Designated initialisers must follow the order in which ToolCall declares its members. The
    // destructive command is there to show that the window's function does not look at the
    // arguments.
    tcv::ToolCall call{.agent = "agent-1", .tool = "shell", .arguments = {{"cmd", "rm -rf /"}}, .timestamp = 5};
    const std::vector<tcv::ToolCall> one{call};
    m.calls.read([&](const auto& c) {
        EXPECT_EQ(c.max_inputs(), 500u);
        EXPECT_TRUE(c.inputs().empty());
        EXPECT_FALSE(c.cached_result().has_value());
        // Only the main function is set; the holder's optional second one stays empty.
        EXPECT_FALSE(c.aux_compute().has_value());
        // Tries no calls and one call, because the result may not depend on the window's content.
        for (std::span<const tcv::ToolCall> window : {std::span<const tcv::ToolCall>{}, std::span(one)}) {
            const tcv::ValidationResult r = (*c.compute())(window);
            EXPECT_TRUE(r.issues.empty());
            EXPECT_TRUE(r.warnings.empty());
            EXPECT_FALSE(r.sanitized.has_value());
            EXPECT_EQ(r.risk, 0u);
            // The default result is neither valid nor blocked. An empty issue list here does not
            // mean that the calls passed, so a caller must not treat it as approval.
            EXPECT_FALSE(r.valid);
            EXPECT_FALSE(r.blocked);
        }
    });
    m.matrix.read([](const auto& x) { EXPECT_EQ(x.default_value(), 0.0); });
    EXPECT_TRUE(m.seen_calls.copy().empty());
}

TEST(AgentGuards, ChangeLogSnapshotIntervals) {
    const ai::multi_agent_conflict::MultiAgentConflictDetector conflict;
    const ai::delegation_chain_auditor::DelegationChainAuditor delegation;
    const ai::agent_identity_attestation::AgentIdentityAttestation identity;
    // The conflict detector snapshots every 16 changes, four times as often as the other two logs,
    // which use 64.
    EXPECT_EQ(conflict.holders.read([](const auto& d) { return d.snapshot_interval(); }), 16u);
    EXPECT_TRUE(conflict.holders.read([](const auto& d) { return d.auto_snapshot(); }));
    EXPECT_EQ(delegation.diffs.read([](const auto& d) { return d.snapshot_interval(); }), 64u);
    EXPECT_EQ(identity.diffs.read([](const auto& d) { return d.snapshot_interval(); }), 64u);
}

TEST(AgentGuards, QueuesRecentMapsAndHistoriesSizedButEmpty) {
    const ai::agent_permission_boundary::AgentPermissionBoundary permission;
    const ai::agentic_loop_detector::AgenticLoopDetector loop;
    const ai::multi_agent_conflict::MultiAgentConflictDetector conflict;
    const ai::delegation_chain_auditor::DelegationChainAuditor delegation;
    const ai::agent_identity_attestation::AgentIdentityAttestation identity;

    // Folds three checks into one number: the capacity if the queue is empty and has nothing
    // reserved, otherwise 0, which matches no expected value. The closure keeps a reference, so
    // the module must outlive it.
    auto queue = [](const auto& q) {
        return [&q] { return q.read([](const auto& r) { return r.empty() && r.reserved() == 0 ? r.capacity() : 0; }); };
    };
    // The queues hold different element types, so std::function hides each one behind the same
    // call and a single loop can check them.
    struct Capacity { const char* what; std::function<std::size_t()> got; std::size_t expected; };
    for (const Capacity& c : {
             Capacity{"permission checks", queue(permission.checks), 10'000},
             Capacity{"conflicts", queue(conflict.conflicts), 1'000},
             Capacity{"chain entries", queue(delegation.chain_entries), 10'000},
             Capacity{"attestation entries", queue(identity.entries), 1'000},
             Capacity{"loop outputs", [&] { return loop.outputs.read([](const auto& s) { return s.capacity(); }); },
                      5'000},
         }) {
        EXPECT_EQ(c.got(), c.expected) << c.what;
    }

    // Puts measured and expected values side by side: limit and room are both compared with
    // expected, and max_age with age.
    struct Recent { const char* what; std::size_t limit, room; std::optional<seconds> max_age; std::size_t expected; std::optional<seconds> age; };
    auto recent = [](const char* what, const auto& p, std::size_t expected, std::optional<seconds> age) {
        std::optional<seconds> got;
        // Converts to whole seconds so that the limits compare in one unit. A missing limit stays
        // empty, which keeps "no age limit" distinct from a limit of 0.
        if (p.max_age()) got = std::chrono::duration_cast<seconds>(*p.max_age());
        return Recent{what, p.max_entries(), p.entries().capacity(), got, expected, age};
    };
    for (const Recent& r : {
             // Each read returns a Recent by value, so no reference into a holder is left once the
             // list is built. Only the conflicts have an age limit, one hour; the others are
             // bounded by count alone.
             loop.recent_steps.read([&](const auto& p) { return recent("loop steps", p, 5'000, std::nullopt); }),
             conflict.recent_conflicts.read([&](const auto& p) { return recent("conflicts", p, 5'000, seconds(3'600)); }),
             delegation.recent.read([&](const auto& p) { return recent("delegations", p, 10'000, std::nullopt); }),
             identity.recent.read([&](const auto& p) { return recent("attestations", p, 5'000, std::nullopt); }),
         }) {
        EXPECT_EQ(r.limit, r.expected) << r.what;
        EXPECT_EQ(r.room, r.expected) << r.what;
        EXPECT_EQ(r.max_age, r.age) << r.what;
    }

    // Reduces differently typed histories to the same four numbers: levels, capacity per level,
    // levels actually present, and 1 or 0 for whether a merge function is set.
    auto history = [](const auto& h) {
        return h.read([](const auto& s) {
            return std::vector<std::size_t>{s.level_count(), s.level_capacity(), s.levels().size(), s.merge() ? 1u : 0u};
        });
    };
    for (const auto& h : {history(loop.history), history(delegation.history), history(identity.history)}) {
        // The final 0 means that these histories have no merge function, so code using them must
        // test merge() before dereferencing it.
        EXPECT_EQ(h, (std::vector<std::size_t>{8, 64, 8, 0}));
    }
    permission.codec.read([](const auto& c) {
        EXPECT_EQ(c.k(), 256u);
        EXPECT_EQ(c.dim(), 8u);
    });
}

TEST(AgentGuards, PermissionGrantsStartEmpty) {
    namespace apb = ai::agent_permission_boundary;
    const apb::AgentPermissionBoundary permission;
    permission.grants.read([](const apb::Grants& g) {
        EXPECT_TRUE(g.by_agent.empty());
        // Both totals start at zero along with the empty table, so no grant is on record before
        // one is issued.
        EXPECT_EQ(g.issued + g.expired, 0u);
    });
    EXPECT_EQ(permission.counters, (tessik_core::kit::Counters<4>{}));
}

template <typename... M>
bool all_hold_no_alerts() {
    // Takes the module as an explicit template parameter because there is no argument to deduce it
    // from. Each call builds its own module and destroys it before the next one is made.
    auto none = []<typename One>() {
        const One m;
        return m.alerts().empty();
    };
    // The closure's type depends on the template, so the word template is needed for the angle
    // bracket to be read as an argument list. The fold stops at the first module that holds an
    // alert.
    return (none.template operator()<M>() && ...);
}

TEST(AgentGuards, FreshModulesHoldNoAlerts) {
    // The second pair of parentheses keeps the preprocessor from splitting the macro's argument at
    // the commas of the type list.
    EXPECT_TRUE((all_hold_no_alerts<ai::agent_permission_boundary::AgentPermissionBoundary, tcv::ToolCallValidator,
                                    ai::agentic_loop_detector::AgenticLoopDetector,
                                    ai::multi_agent_conflict::MultiAgentConflictDetector,
                                    ai::delegation_chain_auditor::DelegationChainAuditor,
                                    ai::agent_identity_attestation::AgentIdentityAttestation>()));
}

}  // namespace
