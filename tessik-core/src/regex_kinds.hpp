#pragma once
// What Regex::compile reads from PCRE2's own parse of a pattern: whether every item is of a kind that
// PCRE2 10.42's machine code, and its start-up optimizations, are known to get right (the table in
// regex_kinds.cpp), whether every start must be tried, where \G and \A stand, whether the engine may
// have misread where a match may start, and the settings an expression refuses.
#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik_core::regex::detail {

struct Reading {
    bool listed = true;               // whether the engine listed the pattern's items
    bool no_machine_code = false;  // the interpreter answers, whatever `jit` says
    bool no_start_up = false;      // both forms run without the engine's start-up optimizations
    bool every_start = false;      // no start is passed over for lack of a code unit every match needs
    // The pattern offsets, in order, of \G and of \A: where the walk tests them.
    std::vector<std::size_t> search_starts;
    std::vector<std::size_t> subject_starts;
    // A group repeated {0} stands in it, which may mislead the engine into taking the pattern as
    // anchored (see unanchored).
    bool may_seem_anchored = false;
};

// Read from `code`, compiled from `pattern` with automatic callouts.
Reading read_pattern(const pcre2_code* code, std::string_view pattern, bool utf8);

// Where the engine took `pattern` as anchored and a group repeated {0} may have misled it, the same
// pattern behind an empty group (after the settings at its head), which the engine never takes as
// anchored: every start is tried, which changes no answer where the pattern is anchored after all.
// None where the engine did not take it so, or no such group stands in it.
std::optional<std::string> unanchored(const pcre2_code* code, std::string_view pattern, const Reading& reading);

// The limit a pattern sets itself ((*LIMIT_MATCH=n), (*LIMIT_DEPTH=n) or (*LIMIT_RECURSION=n),
// (*LIMIT_HEAP=n)), as PCRE2 read it: the expression refuses it.
std::optional<std::string> own_limit(const pcre2_code* code);

}  // namespace tessik_core::regex::detail
