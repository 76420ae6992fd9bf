/*
 * Declares the records for tool calls, schemas and verdicts, and the module that keeps them. Calls
 * enter a ReversibleComputation that pairs the window with a ValidationResult, while single
 * verdicts are cached apart from it under string keys. Series of calls and arguments are kept in
 * further locked maps.
 */
#pragma once
// Checks the tool calls that AI agents make against the tools' schemas: a verdict cache, the schemas
// and a bounded window of recent calls with the validation computed over it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>
#include <tessik_core/reversible.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::tool_call_validator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using Arguments = kit::Map<std::string, std::string>;

// A default verdict refuses: allowed starts false, so a verdict nobody filled in does not let a
// call through, even though its risk is 0.
struct ValidationVerdict {
    bool allowed = false;
    std::string reason;
    std::uint64_t risk = 0;
};

struct ToolSchema {
    std::string name;
    std::vector<std::string> required;
    Arguments parameter_types;
    bool dangerous = false;
};

struct ToolCall {
    std::string agent;
    std::string tool;
    Arguments arguments;
    std::int64_t timestamp = 0;
};

struct ValidationIssue {
    std::string parameter;
    std::string message;
    types::Severity severity = types::Severity::Low;

    // ValidationResult's defaulted comparison needs this one, because it compares vectors of
    // issues; without it that operator would be deleted.
    friend bool operator==(const ValidationIssue&, const ValidationIssue&) = default;
};

// A default result is neither valid nor blocked. Both flags false means not judged, so testing
// only one of them cannot tell that state from a judged one.
struct ValidationResult {
    std::vector<ValidationIssue> issues;
    std::vector<std::string> warnings;
    // Absent when no cleaned arguments were produced, which differs from a present but empty map.
    std::optional<Arguments> sanitized;
    std::uint64_t risk = 0;
    bool valid = false;
    bool blocked = false;

    friend bool operator==(const ValidationResult&, const ValidationResult&) = default;
};

// The window's validation: nothing is judged yet, whatever the window holds.
ValidationResult empty_validation(std::span<const ToolCall> calls);

struct NamedSeries {
    std::vector<std::pair<std::string, std::uint64_t>> entries;
    std::uint64_t total = 0;
};

struct ToolCallValidator : kit::Module<ToolCallValidator, types::AiAlert> {
    static constexpr auto components = kit::components({{"tool_call_validator", 3_MiB}});

    kit::Cache<std::string, ValidationVerdict> cache{5'000};
    kit::Locked<kit::Map<std::string, ToolSchema>> schemas;
    kit::Matrix<> matrix{0.0};
    // Built with empty_validation as the function that computes the result over the window, and
    // 500 as the second argument.
    kit::Locked<tessik_core::ReversibleComputation<ToolCall, ValidationResult>> calls{empty_validation, 500};
    kit::Locked<kit::Map<std::string, agent_holders::ValueSeries>> call_series;
    kit::Locked<kit::Set<std::uint64_t>> seen_calls;
    kit::Locked<kit::Map<std::string, NamedSeries>> argument_history;
    kit::Counters<6> counters{};
};

}  // namespace tessik_ai::tool_call_validator
