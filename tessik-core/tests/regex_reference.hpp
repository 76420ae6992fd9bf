#pragma once
// What a pattern means, for the expression tests to hold every call form to: the engine's interpreter
// with all its start-up optimizations off, the same line ends and `$`, and the given compile flags. A
// search that takes more than `steps` (each item tried, and each byte it moves over) is an error; so is
// a walk of searches that does, where each after the first goes on with what the last one left.
#include "tessik_core/regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace regex_testing {

class Reference {
public:
    Reference(std::string_view pattern, std::uint32_t flags, std::uint64_t steps = UINT64_MAX) : steps_(steps) {
        std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> cc(
            pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
        pcre2_set_newline(cc.get(), PCRE2_NEWLINE_LF);
        int code = 0;
        PCRE2_SIZE offset = 0;
        // Callouts only count the work (see take_step); they change no answer.
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  flags | PCRE2_DOLLAR_ENDONLY | PCRE2_NO_START_OPTIMIZE | PCRE2_AUTO_CALLOUT, &code,
                                  &offset, cc.get()));
        md_.reset(code_ ? pcre2_match_data_create_from_pattern(code_.get(), nullptr) : nullptr);
        pcre2_set_callout(mc_.get(), take_step, &budget_);
    }

    bool compiled() const { return code_ != nullptr; }

    // The first match from `start` on, with its groups; none on an error, which sets `failed`. With
    // `go_on`, the search spends what the last one left of its steps.
    std::optional<tessik_core::regex::Captures> first(std::string_view subject, std::size_t start, std::uint32_t flags,
                                                      bool& failed, bool go_on = false) const {
        budget_ = {go_on ? budget_.left : steps_, start};
        const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                                   flags, md_.get(), mc_.get());
        failed = failed || (rc < 0 && rc != PCRE2_ERROR_NOMATCH);
        if (rc < 0) return std::nullopt;
        std::uint32_t groups = 0;
        pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md_.get());
        tessik_core::regex::Captures out(groups + 1);
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (ov[2 * i] != PCRE2_UNSET) out[i] = tessik_core::regex::Match{ov[2 * i], ov[2 * i + 1]};
        }
        return out;
    }

private:
    // The engine's own limit counts each start afresh, and an item as one step however far it reads:
    // over a long subject, a pattern that reads the rest of it from every start would run for minutes.
    // This one counts the whole search, and the bytes each item moves over.

    struct Budget {
        std::uint64_t left = 0;
        PCRE2_SIZE position = 0;
    };

    static int take_step(pcre2_callout_block* block, void* data) {
        auto& budget = *static_cast<Budget*>(data);
        const PCRE2_SIZE at = block->current_position;
        const std::uint64_t cost = 1 + (at > budget.position ? at - budget.position : budget.position - at);
        budget.position = at;
        if (cost > budget.left) return PCRE2_ERROR_MATCHLIMIT;
        budget.left -= cost;
        return 0;
    }

    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code_{nullptr, pcre2_code_free};
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md_{nullptr, pcre2_match_data_free};
    std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> mc_{pcre2_match_context_create(nullptr),
                                                                                   pcre2_match_context_free};
    std::uint64_t steps_;
    mutable Budget budget_;
};

}  // namespace regex_testing
