#pragma once
// What a constructor left out of its built-in rules because the rule did not compile: which rule,
// and the engine's message. The module keeps the record for the life of the process; each entry is
// also sent as a warning to the log, when one is installed.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tessik_core/error.hpp"
#include "tessik_core/kit/locked.hpp"
#include "tessik_core/regex.hpp"

namespace tessik_core::kit {

struct SkippedRule {
    std::string rule;     // the rule's id, or its row or position in its table
    std::string message;  // why it was left out
    friend bool operator==(const SkippedRule&, const SkippedRule&) = default;
};

class SkipRecord {
public:
    // Records the rule and why it was left out, and sends `log_line` as a warning under `target`.
    void add(std::string rule, std::string message, std::string_view target, std::string_view log_line);
    std::vector<SkippedRule> entries() const { return entries_.copy(); }

    // Compiles one rule's pattern. One that does not compile is recorded under `rule` with the
    // engine's message, `log_line(message)` is sent as the warning, and nothing is given back.
    template <typename LogLine>
    std::optional<regex::Regex> compile(std::string_view pattern, const regex::Options& options, std::string rule,
                                        std::string_view target, LogLine&& log_line) {
        auto compiled = regex::Regex::compile(pattern, options);
        if (compiled) return std::move(*compiled);
        std::string message = error::message_of(compiled.error());
        const std::string line = std::forward<LogLine>(log_line)(std::string_view(message));
        add(std::move(rule), std::move(message), target, line);
        return std::nullopt;
    }

private:
    Locked<std::vector<SkippedRule>> entries_;
};

}  // namespace tessik_core::kit
