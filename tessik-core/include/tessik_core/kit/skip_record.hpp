#pragma once
// What a constructor left out of its built-in rules because the rule did not compile: which rule,
// and the engine's message. The module keeps the record for the life of the process; each entry is
// also sent as a warning to the log, when one is installed.
#include <string>
#include <string_view>
#include <vector>

#include "tessik_core/kit/locked.hpp"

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

private:
    Locked<std::vector<SkippedRule>> entries_;
};

}  // namespace tessik_core::kit
