#include "tessik_core/regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "regex_errors.hpp"
#include "regex_kinds.hpp"
#include "tessik_core/text.hpp"

namespace tessik_core::regex {

using detail::engine_message;
using detail::match_error;

namespace {

// No PCRE2_MATCH_INVALID_UTF: every search runs on one valid stretch of UTF-8 (see Regex::Impl::walk),
// and the engine, with that option, would check the rest of the subject again at every call.
constexpr std::uint32_t kUtf8Flags = PCRE2_UTF | PCRE2_UCP;
// A bytes pattern may not switch UTF on, nor Unicode classes ((*UTF), (*UCP) at its head).
constexpr std::uint32_t kBytesFlags = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
// Every program is counted (see StepBudget).
constexpr std::uint32_t kCommonFlags = PCRE2_DOLLAR_ENDONLY | PCRE2_AUTO_CALLOUT;
// JIT stack per thread: starts small, grows on demand up to this bound.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* p) const { Free(p); }
};
using CodePtr = std::unique_ptr<pcre2_code, Freer<pcre2_code_free>>;
using CompileContextPtr = std::unique_ptr<pcre2_compile_context, Freer<pcre2_compile_context_free>>;
using MatchContextPtr = std::unique_ptr<pcre2_match_context, Freer<pcre2_match_context_free>>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, Freer<pcre2_match_data_free>>;
using JitStackPtr = std::unique_ptr<pcre2_jit_stack, Freer<pcre2_jit_stack_free>>;

// A code unit that every match needs, at or after its start: the engine looks for it ahead of each
// start, but machine code only while less than 500 KB remain and the interpreter only while less than
// 5 MB do. The walk makes the same check at every length, so both programs try the same starts.
struct Required {
    bool set = false;
    unsigned char unit = 0;
    unsigned char other = 0;  // a letter's other case (the engine may take it caselessly); else unit
};

// The offset of the last code unit of the stretch that `required` accepts, or PCRE2_UNSET: read from
// the end, so that every start of the stretch is settled at once.
PCRE2_SIZE last_required(const Required& required, PCRE2_SPTR subject, PCRE2_SIZE length) {
    PCRE2_SIZE last = PCRE2_UNSET;
    for (const unsigned char unit : {required.unit, required.other}) {
        const PCRE2_SIZE from = last == PCRE2_UNSET ? 0 : last + 1;  // only a later one counts
        if (const void* at = memrchr(subject + from, unit, length - from)) last = static_cast<PCRE2_SPTR>(at) - subject;
        if (required.other == required.unit) break;
    }
    return last;
}

// What is left of one search's budget. Counted programs call this before each item of the pattern,
// wherever the engine tries it, so the count covers every start position and every backtrack. Each
// call costs a step, plus the bytes the subject position moved forward since the last call of the
// same attempt: what the item in between read, however few steps the engine counts for it.
struct StepBudget {
    std::uint64_t left = 0;
    const Required* required = nullptr;
    // The pattern offsets of \G and \A (see detail::Reading); whether the engine's search began
    // elsewhere than the walk's (past a barrier, or past where nothing begins), where \G holds nowhere;
    // and whether the stretch searched lies after a barrier, where \A holds nowhere.
    const std::vector<std::size_t>* search_starts = nullptr;
    const std::vector<std::size_t>* subject_starts = nullptr;
    bool began_elsewhere = false;
    bool after_barrier = false;
    PCRE2_SPTR subject = nullptr;  // of the last call: a new attempt starts counting afresh
    PCRE2_SIZE start = PCRE2_UNSET;
    PCRE2_SIZE position = 0;
    PCRE2_SIZE entry = PCRE2_UNSET;  // the pattern offset of the first call, where every attempt begins
    PCRE2_SPTR searched = nullptr;   // the stretch `last` belongs to
    PCRE2_SIZE last = PCRE2_UNSET;   // see last_required

    // Whether the required code unit stands where an attempt at the start of `block` needs it.
    bool may_begin(const pcre2_callout_block* block) {
        if (!required->set) return true;
        if (block->subject != searched) {
            searched = block->subject;
            last = last_required(*required, block->subject, block->subject_length);
        }
        return last != PCRE2_UNSET && block->start_match <= last;
    }
};

int take_step(pcre2_callout_block* block, void* data) {
    auto& budget = *static_cast<StepBudget*>(data);
    if (budget.entry == PCRE2_UNSET) budget.entry = block->pattern_position;
    // At the first item, before anything is read. A recursion comes back to it within the attempt, but
    // a pattern that calls a group seeks no required code unit (see detail::Reading::every_start).
    if (block->pattern_position == budget.entry && block->current_position == block->start_match &&
        !budget.may_begin(block)) {
        return PCRE2_ERROR_NOMATCH;
    }
    std::uint64_t cost = 1;
    if (block->subject == budget.subject && block->start_match == budget.start &&
        block->current_position > budget.position) {
        cost += block->current_position - budget.position;
    }
    budget.subject = block->subject;
    budget.start = block->start_match;
    budget.position = block->current_position;
    if (cost > budget.left) {
        budget.left = 0;
        return PCRE2_ERROR_MATCHLIMIT;
    }
    budget.left -= cost;
    return 0;
}

// take_step, for a pattern that holds \G or \A: where the engine's search began elsewhere than the
// walk's, \G fails, and after a barrier \A does (a positive value fails the item, and the engine
// backtracks as from any other failure).
int take_step_at_anchors(pcre2_callout_block* block, void* data) {
    const int rc = take_step(block, data);
    const auto& budget = *static_cast<const StepBudget*>(data);
    if (rc != 0) return rc;
    const bool fails = (budget.began_elsewhere && std::ranges::binary_search(*budget.search_starts, block->pattern_position)) ||
                       (budget.after_barrier && std::ranges::binary_search(*budget.subject_starts, block->pattern_position));
    return fails ? 1 : 0;
}

// A JIT stack must never be used by two threads at once; one per thread serves every expression.
// Null (allocation failed) makes PCRE2 fall back to its small default stack.
pcre2_jit_stack* thread_jit_stack(void*) {
    thread_local JitStackPtr stack(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
    return stack.get();
}

// Empty views may carry a null pointer, which older PCRE2 releases reject.
PCRE2_SPTR code_units(std::string_view s) {
    static constexpr char kEmpty[] = "";
    return reinterpret_cast<PCRE2_SPTR>(s.data() != nullptr ? s.data() : kEmpty);
}

// The offset just past the character at `pos`; over UTF-8, a run of continuation bytes belongs to the
// byte before it.
std::size_t next_char(std::string_view s, std::size_t pos, bool utf8) {
    ++pos;
    while (utf8 && pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
}

// Where the subject is not UTF-8: each stretch runs from a byte that begins no valid character to the
// next byte that does. Found in one pass, so a walk over the subject checks it once.
struct Stretch {
    std::size_t start;
    std::size_t end;
};

std::vector<Stretch> invalid_stretches(std::string_view s) {
    std::vector<Stretch> out;
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            // Then eight ASCII bytes at a time: most text is ASCII.
            std::uint64_t word = 0;
            while (i + sizeof word <= s.size() &&
                   (std::memcpy(&word, s.data() + i, sizeof word), (word & 0x8080808080808080u) == 0)) {
                i += sizeof word;
            }
            continue;
        }
        const std::size_t at = i;
        if (text::next_code_point(s, i)) continue;
        if (!out.empty() && out.back().end == at) {
            out.back().end = i;
        } else {
            out.push_back({at, i});
        }
    }
    return out;
}

MatchDataPtr match_data(std::uint32_t pairs) {
    return MatchDataPtr(pcre2_match_data_create(pairs, nullptr));
}

std::uint32_t compile_flags(const Options& options) {
    return kCommonFlags | (options.subject == Subject::Utf8 ? kUtf8Flags : kBytesFlags) |
           (options.caseless ? PCRE2_CASELESS : 0u);
}

// Fails with the engine's message and the offset in the pattern, which `source` is, but for `added` bytes
// ahead of any offset the engine may tell (see detail::unanchored).
TESSIK_START_UP std::expected<CodePtr, TessikError> compile_code(std::string_view source, std::uint32_t flags,
                                                                 std::size_t added = 0) {
    CompileContextPtr cc(pcre2_compile_context_create(nullptr));
    if (!cc) return std::unexpected(error::Internal{"out of memory for a regular expression context"});
    pcre2_set_newline(cc.get(), PCRE2_NEWLINE_LF);  // fixed, whatever the library was built with
    int code = 0;
    PCRE2_SIZE offset = 0;
    CodePtr compiled(pcre2_compile(code_units(source), source.size(), flags, &code, &offset, cc.get()));
    if (!compiled) {
        return std::unexpected(
            error::Pattern{fmt::format("{} at offset {}", engine_message(code), offset - std::min<PCRE2_SIZE>(offset, added))});
    }
    return compiled;
}

bool has_machine_code(const pcre2_code* code) {
    std::size_t size = 0;
    return pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &size) == 0 && size > 0;
}

bool ascii_letter(std::uint32_t unit) { return (unit | 0x20u) >= 'a' && (unit | 0x20u) <= 'z'; }

// The code unit the engine fixes at a match's start (PCRE2_INFO_FIRSTCODETYPE) or requires in it
// (PCRE2_INFO_LASTCODETYPE), if it fixes one.
std::optional<std::uint32_t> fixed_unit(const pcre2_code* code, std::uint32_t type_info) {
    std::uint32_t type = 0;
    std::uint32_t unit = 0;
    pcre2_pattern_info(code, type_info, &type);
    pcre2_pattern_info(code, type_info == PCRE2_INFO_FIRSTCODETYPE ? PCRE2_INFO_FIRSTCODEUNIT : PCRE2_INFO_LASTCODEUNIT, &unit);
    if (type != 1) return std::nullopt;
    return unit;
}

// The code unit every match of `code` needs, as the engine has it. Whether the engine takes a letter
// caselessly is not told (a class of its two cases counts as caseless, as does a (?i) anywhere before
// it), so both cases are sought.
Required required_unit(const pcre2_code* code) {
    const auto unit = fixed_unit(code, PCRE2_INFO_LASTCODETYPE);
    if (!unit) return {};
    return {true, static_cast<unsigned char>(*unit), static_cast<unsigned char>(ascii_letter(*unit) ? *unit ^ 0x20u : *unit)};
}

// Whether the pattern may hold a lookahead, which can fix the first code unit without moving past it:
// "(?=" or "(?*" (the "(*" spellings turn the engine's start-up checks off already, see Regex::compile).
// Read from the text, so a quoted or escaped one counts too, which costs speed only.
bool may_look_ahead(std::string_view pattern) {
    return pattern.find("(?=") != std::string_view::npos || pattern.find("(?*") != std::string_view::npos;
}

// Whether the engine's own start-up checks may miss a match. Where the pattern fixes its first code
// unit, the engine seeks the required one only past it; but a lookahead may have fixed that unit, and
// then the required one may be the same character, as in (?=a)\w*a.
bool first_may_be_required(const pcre2_code* code, std::string_view pattern, const Required& required) {
    const auto first = fixed_unit(code, PCRE2_INFO_FIRSTCODETYPE);
    return required.set && first && (*first == required.unit || *first == required.other) && may_look_ahead(pattern);
}

// Whether a class may be a letter's two cases, which the engine reads as one caseless letter ([xX]):
// two items, so no range and no '-' (a literal one has no other case), and two bytes but for spaces
// (which (?xx) skips) unless an escape spells an item. `body` runs from after the '[' to the first
// ']' that can close it, or to the end.
bool may_be_case_pair(std::string_view body) {
    if (body.starts_with('^')) body.remove_prefix(1);
    const std::size_t close = body.find(']', 1);
    body = body.substr(0, close);
    if (body.find('-') != std::string_view::npos) return false;
    const auto shown = [](char c) { return std::string_view(" \t\n\r\f\v").find(c) == std::string_view::npos; };
    return body.find('\\') != std::string_view::npos || std::ranges::count_if(body, shown) <= 2;
}

// Whether the engine may take a letter caselessly: by the option, by an inline setting with an i, or
// in a class of its two cases. Read from the text, so a quoted or escaped one counts too; only speed
// depends on it, never what a search finds.
bool may_fold_case(std::string_view pattern, bool caseless) {
    if (caseless) return true;
    for (std::size_t at = pattern.find('['); at != std::string_view::npos; at = pattern.find('[', at + 1)) {
        if (may_be_case_pair(pattern.substr(at + 1))) return true;
    }
    for (std::size_t at = pattern.find("(?"); at != std::string_view::npos; at = pattern.find("(?", at + 1)) {
        const std::size_t end = pattern.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ^-", at + 2);
        if (pattern.substr(at + 2, end == std::string_view::npos ? end : end - at - 2).find('i') != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::uint32_t engine_limit(std::uint64_t steps) {
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(steps, 1, UINT32_MAX));
}

// The compiled pattern; its machine code (or the interpreter's variant, see Regex::Impl::make) is made
// at its first match: most built-in expressions are never run, and start-up should not pay for them.
struct Program {
    CodePtr code;
    std::once_flag made;
};

template <typename T>
using Run = std::expected<T, int>;  // the engine's error code

// Whether a match begins at or after `start`; the ovector of `md` holds it.
Run<bool> run(const pcre2_code* code, pcre2_match_data* md, pcre2_match_context* mc, std::string_view subject,
              std::size_t start, std::uint32_t flags) {
    // Without machine code (switched off, unsupported here, out of executable memory, or PCRE2_NO_JIT)
    // the interpreter runs the same program.
    const int rc = pcre2_match(code, code_units(subject), subject.size(), start, flags, md, mc);
    if (rc >= 0) return true;
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    return std::unexpected(rc);
}

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

struct Regex::Impl {
    std::string pattern;
    std::string source;  // what the engine compiles, where it is not `pattern` (see detail::unanchored)
    MatchContextPtr context;
    std::size_t capture_count = 0;
    Options options;
    std::uint32_t compiled_with = 0;  // the program's compile flags
    bool machine_code = false;        // whether to make machine code for it
    Required required;  // as the first compilation found it: the engine's own check may be off
    std::vector<std::size_t> search_starts;   // see StepBudget
    std::vector<std::size_t> subject_starts;
    mutable Program program;
    mutable Program fallback;  // for the interpreter, where machine code runs out of its stack (see walk)

    pcre2_code* code() const {
        std::call_once(program.made, [&] { make(); });
        return program.code.get();
    }

    // Ahead of each start it tries, the interpreter looks for a caseless required letter in both cases,
    // to the end of the subject, and keeps only the nearer: where one case is missing, every start costs
    // a pass over the rest of the subject that no step count sees. Such a program runs in the
    // interpreter without the start-up optimizations instead: every start is tried, each costs at least
    // one counted step, and the walk's check still holds.
    bool seeks_caseless_letter() const {
        return required.other != required.unit && may_fold_case(pattern, options.caseless) &&
               (compiled_with & PCRE2_NO_START_OPTIMIZE) == 0;
    }

    auto without_start_up() const {
        return compile_code(source.empty() ? pattern : source, compiled_with | PCRE2_NO_START_OPTIMIZE);
    }

    void make() const {
        if (machine_code) pcre2_jit_compile(program.code.get(), PCRE2_JIT_COMPLETE);
        if (!has_machine_code(program.code.get()) && seeks_caseless_letter()) {
            if (auto code = without_start_up()) program.code = std::move(*code);
        }
    }

    // The program the interpreter runs in place of machine code (see make); with PCRE2_NO_JIT.
    const pcre2_code* interpreter() const {
        std::call_once(fallback.made, [&] {
            if (!seeks_caseless_letter()) return;
            if (auto code = without_start_up()) fallback.code = std::move(*code);
        });
        return fallback.code ? fallback.code.get() : program.code.get();
    }

    // Passes each match from `start` on, left to right, to `found` (with the offset that the ovector of
    // `md` is relative to) until it returns false; every call walks this way, so all find the same
    // first match. One budget of steps covers the whole walk: `match_limit`, or `steps_per_byte` for
    // each byte of a longer subject.
    //
    // Over UTF-8 the subject is checked once, and each search runs on the valid stretch around its
    // start with the engine's own check off: checking the rest of the subject again at every match
    // would make a walk quadratic. The edges of a stretch are no line starts or ends (^ and $ do not
    // match there) but are the subject's ends to \b, \A, \z, \Z and lookaround, as the engine treats
    // bytes that are not UTF-8 as a barrier no match crosses. \G holds where a search begins: at
    // `start`, and after each match where find_all goes on; where the walk goes on past a barrier, or
    // past where no match begins, the engine's search begins elsewhere, and \G holds nowhere in it.
    //
    // Where machine code runs out of its stack, the interpreter runs the same search again, with what
    // is left of the budget.
    template <typename Found>
    std::expected<void, TessikError> walk(pcre2_match_data* md, std::string_view subject, std::size_t start,
                                          Found&& found) const {
        if (start > subject.size()) {
            return std::unexpected(error::InvalidArgument{
                fmt::format("start offset {} is beyond the subject's {} bytes", start, subject.size())});
        }
        pcre2_code* compiled = code();
        MatchContextPtr mc(pcre2_match_context_copy(context.get()));
        if (md == nullptr || compiled == nullptr || !mc) return std::unexpected(match_error(PCRE2_ERROR_NOMEMORY));
        StepBudget budget{
            .left = std::max<std::uint64_t>(options.match_limit, std::uint64_t{options.steps_per_byte} * subject.size()),
            .required = &required,
            .search_starts = &search_starts,
            .subject_starts = &subject_starts};
        pcre2_set_match_limit(mc.get(), engine_limit(budget.left));
        pcre2_set_callout(mc.get(), search_starts.empty() && subject_starts.empty() ? take_step : take_step_at_anchors, &budget);

        const bool utf8 = options.subject == Subject::Utf8;
        const std::vector<Stretch> invalid = utf8 ? invalid_stretches(subject) : std::vector<Stretch>{};
        std::size_t next_invalid = 0;  // the first stretch that ends after `pos`
        std::size_t pos = start;
        std::uint32_t flags = 0;
        bool begins = true;  // whether a search begins at `pos`, where \G holds
        while (pos <= subject.size()) {
            if (utf8 && pos < subject.size() && continuation_byte(subject[pos])) {
                // Nothing begins inside a character, nor at a stray continuation byte.
                pos = next_char(subject, pos, utf8);
                flags = 0;
                begins = false;
                continue;
            }
            while (next_invalid < invalid.size() && invalid[next_invalid].end <= pos) ++next_invalid;
            if (next_invalid < invalid.size() && invalid[next_invalid].start < pos) {
                pos = invalid[next_invalid].end;  // inside a stretch: nothing begins before its end
                flags = 0;
                begins = false;
                continue;
            }
            const std::size_t from = next_invalid > 0 ? invalid[next_invalid - 1].end : 0;
            const std::size_t to = next_invalid < invalid.size() ? invalid[next_invalid].start : subject.size();
            const std::uint32_t edges = (from > 0 ? PCRE2_NOTBOL : 0u) | (to < subject.size() ? PCRE2_NOTEOL : 0u);
            const std::string_view piece = subject.substr(from, to - from);
            const std::uint32_t run_flags = flags | edges | (utf8 ? PCRE2_NO_UTF_CHECK : 0u);
            budget.began_elsewhere = !begins;
            budget.after_barrier = from > 0;
            auto hit = run(compiled, md, mc.get(), piece, pos - from, run_flags);
            if (!hit && hit.error() == PCRE2_ERROR_JIT_STACKLIMIT) {
                hit = run(interpreter(), md, mc.get(), piece, pos - from, run_flags | PCRE2_NO_JIT);
            }
            if (!hit) return std::unexpected(match_error(hit.error()));
            if (!*hit) {
                if (flags != 0) {
                    // Nothing non-empty starts where the last empty match was: step over one character.
                    // Where that is a barrier's first byte, the search goes on past it, as from any
                    // other barrier.
                    begins = pos < to || to == subject.size();
                    pos = next_char(subject, pos, utf8);
                } else if (to < subject.size()) {
                    pos = invalid[next_invalid].end;  // nothing more in this stretch: on past the invalid bytes
                    begins = false;
                } else {
                    break;
                }
                flags = 0;
                continue;
            }
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            if (ov[0] > ov[1]) {
                // A match is half open; \K reached inside a lookahead can leave its start after its end.
                return std::unexpected(error::Pattern{fmt::format(
                    "the match would start at offset {}, after its end at offset {} (\\K in a lookahead moved its start)",
                    from + ov[0], from + ov[1])});
            }
            const PCRE2_SIZE began = pcre2_get_startchar(md);  // where \K leaves it, ov[0] may lie later
            if (to < subject.size() && began == to - from && continuation_byte(subject[to])) {
                // An empty match at the stretch's end would begin at a stray continuation byte.
                pos = next_char(subject, from + began, utf8);
                flags = 0;
                begins = false;
                continue;
            }
            if (!found(from)) break;
            pos = from + ov[1];
            begins = true;
            // After an empty match, first try for a non-empty one at the same place.
            flags = ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        }
        return {};
    }

    // The first match from `start` on: the offset that the ovector of `md` is relative to, if any.
    std::expected<std::optional<std::size_t>, TessikError> first(pcre2_match_data* md, std::string_view subject,
                                                                 std::size_t start) const {
        std::optional<std::size_t> at;
        auto done = walk(md, subject, start, [&](std::size_t from) {
            at = from;
            return false;
        });
        if (!done) return std::unexpected(std::move(done.error()));
        return at;
    }
};

TESSIK_START_UP Regex::Regex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TESSIK_START_UP Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

std::expected<Regex, TessikError> Regex::compile(std::string_view pattern, Options options) {
    MatchContextPtr mc(pcre2_match_context_create(nullptr));
    if (!mc) return std::unexpected(error::Internal{"out of memory for a regular expression context"});
    std::uint32_t flags = compile_flags(options);
    auto compiled = compile_code(pattern, flags);
    if (!compiled) return std::unexpected(std::move(compiled.error()));
    if (const auto limit = detail::own_limit(compiled->get())) {
        return std::unexpected(error::Pattern{fmt::format(
            "{} at the pattern's head: a pattern may not set a limit of its own, its options bound the searches", *limit)});
    }
    // Machine code, and the engine's start-up optimizations, only where every item is of a kind known
    // right with them (see detail::read_pattern).
    const bool utf8 = options.subject == Subject::Utf8;
    detail::Reading reading = detail::read_pattern(compiled->get(), pattern, utf8);
    // Where the engine misread where a match may start, it is handed a pattern that it reads right.
    std::optional<std::string> source = reading.listed ? detail::unanchored(compiled->get(), pattern, reading) : std::nullopt;
    const std::string_view text = source ? std::string_view(*source) : pattern;
    const std::size_t added = text.size() - pattern.size();
    if (source) {
        compiled = compile_code(text, flags, added);
        if (!compiled) return std::unexpected(std::move(compiled.error()));
        reading = detail::read_pattern(compiled->get(), text, utf8);
    }
    if (!reading.listed) return std::unexpected(error::Internal{"the engine did not list the pattern's items"});
    const Required required = reading.every_start ? Required{} : required_unit(compiled->get());
    if (reading.no_start_up || first_may_be_required(compiled->get(), text, required)) {
        flags |= PCRE2_NO_START_OPTIMIZE;
        compiled = compile_code(text, flags, added);
        if (!compiled) return std::unexpected(std::move(compiled.error()));
    }
    pcre2_set_heap_limit(mc.get(), options.heap_limit_kib);
    pcre2_jit_stack_assign(mc.get(), thread_jit_stack, nullptr);

    std::uint32_t groups = 0;
    pcre2_pattern_info(compiled->get(), PCRE2_INFO_CAPTURECOUNT, &groups);

    auto impl = std::make_unique<Impl>();
    impl->pattern.assign(pattern);
    if (source) impl->source = std::move(*source);
    impl->required = required;
    impl->program.code = std::move(*compiled);
    impl->context = std::move(mc);
    impl->capture_count = groups;
    impl->options = options;
    impl->compiled_with = flags;
    impl->machine_code = options.jit && !reading.no_machine_code;
    impl->search_starts = std::move(reading.search_starts);
    impl->subject_starts = std::move(reading.subject_starts);
    return Regex(std::move(impl));
}

const std::string& Regex::pattern() const { return impl_->pattern; }

std::size_t Regex::capture_count() const { return impl_->capture_count; }

bool Regex::machine_code() const {
    const pcre2_code* code = impl_->code();
    return code != nullptr && has_machine_code(code);
}

std::expected<bool, TessikError> Regex::is_match(std::string_view subject) const {
    auto md = match_data(1);
    auto at = impl_->first(md.get(), subject, 0);
    if (!at) return std::unexpected(std::move(at.error()));
    return at->has_value();
}

std::expected<std::optional<Match>, TessikError> Regex::find(std::string_view subject, std::size_t start) const {
    auto md = match_data(1);
    auto at = impl_->first(md.get(), subject, start);
    if (!at) return std::unexpected(std::move(at.error()));
    if (!*at) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    return Match{**at + ov[0], **at + ov[1]};
}

std::expected<std::optional<Captures>, TessikError> Regex::captures(std::string_view subject,
                                                                    std::size_t start) const {
    auto md = match_data(static_cast<std::uint32_t>(impl_->capture_count + 1));
    auto at = impl_->first(md.get(), subject, start);
    if (!at) return std::unexpected(std::move(at.error()));
    if (!*at) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    Captures groups(impl_->capture_count + 1);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (ov[2 * i] != PCRE2_UNSET) groups[i] = Match{**at + ov[2 * i], **at + ov[2 * i + 1]};
    }
    return groups;
}

std::expected<std::vector<Match>, TessikError> Regex::find_all(std::string_view subject) const {
    auto md = match_data(1);
    std::vector<Match> found;
    auto done = impl_->walk(md.get(), subject, 0, [&](std::size_t from) {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
        found.push_back({from + ov[0], from + ov[1]});
        return true;
    });
    if (!done) return std::unexpected(std::move(done.error()));
    return found;
}

}  // namespace tessik_core::regex
