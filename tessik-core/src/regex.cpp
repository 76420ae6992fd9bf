#include "tessik_core/regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include <fmt/format.h>

#include "tessik_core/text.hpp"

namespace tessik_core::regex {

namespace {

constexpr std::uint32_t kUtf8Flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
constexpr std::uint32_t kCommonFlags = PCRE2_DOLLAR_ENDONLY;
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

std::string engine_message(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    const int n = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (n < 0) return fmt::format("PCRE2 error {}", code);
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
}

TessikError match_error(int code) {
    switch (code) {
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_JIT_STACKLIMIT:
            return error::Timeout{engine_message(code)};
        case PCRE2_ERROR_NOMEMORY:
            return error::Internal{"out of memory for a match"};
        default:
            return error::Pattern{engine_message(code)};
    }
}

// What is left of one search's steps. Counted programs call this before each item of the pattern,
// wherever the engine tries it, so the count covers every start position and every backtrack.
struct StepBudget {
    std::uint64_t left = 0;
};

int take_step(pcre2_callout_block*, void* data) {
    auto& budget = *static_cast<StepBudget*>(data);
    if (budget.left == 0) return PCRE2_ERROR_MATCHLIMIT;
    --budget.left;
    return 0;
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
    return kCommonFlags | (options.subject == Subject::Utf8 ? kUtf8Flags : 0u) |
           (options.caseless ? PCRE2_CASELESS : 0u);
}

// Fails with the engine's message and the offset in the pattern.
TESSIK_START_UP std::expected<CodePtr, TessikError> compile_code(std::string_view pattern, std::uint32_t flags) {
    CompileContextPtr cc(pcre2_compile_context_create(nullptr));
    if (!cc) return std::unexpected(error::Internal{"out of memory for a regular expression context"});
    pcre2_set_newline(cc.get(), PCRE2_NEWLINE_LF);  // fixed, whatever the library was built with
    int code = 0;
    PCRE2_SIZE offset = 0;
    CodePtr compiled(pcre2_compile(code_units(pattern), pattern.size(), flags, &code, &offset, cc.get()));
    if (!compiled) {
        return std::unexpected(error::Pattern{fmt::format("{} at offset {}", engine_message(code), offset)});
    }
    return compiled;
}

bool has_machine_code(const pcre2_code* code) {
    std::size_t size = 0;
    return pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &size) == 0 && size > 0;
}

// Whether the pattern's last literal is an ASCII letter that may match in either case. Ahead of each
// start it tries, the interpreter looks for that literal in both cases, to the end of the subject,
// and keeps only the nearer: where one case is missing, every start costs a pass over the rest of the
// subject that no step count sees.
bool caseless_last_letter(const pcre2_code* code, std::string_view pattern, bool caseless) {
    std::uint32_t type = 0;
    std::uint32_t unit = 0;
    pcre2_pattern_info(code, PCRE2_INFO_LASTCODETYPE, &type);
    pcre2_pattern_info(code, PCRE2_INFO_LASTCODEUNIT, &unit);
    const std::uint32_t lower = unit | 0x20u;
    if (type != 1 || lower < 'a' || lower > 'z') return false;
    // Only the option or an inline setting such as (?i) or (?mi: makes it caseless. An escaped "(?"
    // may be taken for one, which costs speed only.
    for (std::size_t at = pattern.find("(?"); !caseless && at != std::string_view::npos; at = pattern.find("(?", at + 1)) {
        const std::size_t end = pattern.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ^-", at + 2);
        caseless = end != std::string_view::npos && (pattern[end] == ')' || pattern[end] == ':') &&
                   pattern.substr(at + 2, end - at - 2).find('i') != std::string_view::npos;
    }
    return caseless;
}

std::uint32_t engine_limit(std::uint64_t steps) {
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(steps, 1, UINT32_MAX));
}

// One compiled form of the pattern, made (machine code too) at its first use: most built-in
// expressions are never run, and start-up should not pay for them.
struct Program {
    CodePtr code;
    bool machine_code = false;
    std::once_flag made;
};

// Plain forms run at the engine's full speed, which bounds each start position alone; counted forms
// take every step from one budget for the whole search. Checked forms leave the subject's UTF-8 to
// the caller.
enum Form : std::size_t { kPlain, kPlainChecked, kCounted, kCountedChecked };

template <typename T>
using Run = std::expected<T, int>;  // the engine's error code

// Whether a match begins at or after `start`; the ovector of `md` holds it.
Run<bool> run(pcre2_code* code, pcre2_match_data* md, pcre2_match_context* mc, std::string_view subject,
              std::size_t start, std::uint32_t flags = 0) {
    if (code == nullptr) return std::unexpected(PCRE2_ERROR_NOMEMORY);
    // Without machine code (switched off, unsupported here, or out of executable memory) the
    // interpreter runs the same form.
    const int rc = pcre2_match(code, code_units(subject), subject.size(), start, flags, md, mc);
    if (rc >= 0) return true;
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    return std::unexpected(rc);
}

}  // namespace

struct Regex::Impl {
    std::string pattern;
    MatchContextPtr context;
    std::size_t capture_count = 0;
    Options options;
    bool caseless_last = false;  // see caseless_last_letter
    // Over UTF-8, the engine checks the subject from the start offset on at every call, and cannot be
    // told not to. find_all checks the subject once instead and runs the checked forms, compiled
    // without that handling, on the valid stretches alone.
    mutable std::array<Program, 4> forms;

    const Program& form(Form f) const {
        Program& p = forms[f];
        std::call_once(p.made, [&] { make(p, f); });
        return p;
    }

    void make(Program& p, Form f) const {
        const bool counted = f == kCounted || f == kCountedChecked;
        std::uint32_t flags = compile_flags(options) | (counted ? PCRE2_AUTO_CALLOUT : 0u);
        if (f == kPlainChecked || f == kCountedChecked) flags &= ~PCRE2_MATCH_INVALID_UTF;
        if (!p.code) {
            auto code = compile_code(pattern, flags);
            if (!code) return;
            p.code = std::move(*code);
        }
        if (options.jit) pcre2_jit_compile(p.code.get(), PCRE2_JIT_COMPLETE);
        p.machine_code = has_machine_code(p.code.get());
        if (counted && !p.machine_code && caseless_last) {
            // Every start is tried instead, and each costs at least one counted step. (That changes what
            // (*COMMIT), (*PRUNE) and (*SKIP) do; no built-in expression uses them.)
            if (auto code = compile_code(pattern, flags | PCRE2_NO_START_OPTIMIZE)) p.code = std::move(*code);
        }
    }

    // Runs `walk` (a search, or a walk of searches) under one budget of steps. First at full speed, each
    // of the `positions` start positions allowed its share of the budget, so that the whole stays within
    // it; if one needed more, then again counted, all start positions together taking the whole budget.
    template <typename Walk>
    auto bounded(std::size_t subject_size, std::size_t positions, bool checked, Walk&& walk) const
        -> std::invoke_result_t<Walk&, pcre2_code*, pcre2_match_context*> {
        const std::uint64_t budget =
            std::max<std::uint64_t>(options.match_limit, std::uint64_t{options.steps_per_byte} * subject_size);
        const Program& plain = form(checked ? kPlainChecked : kPlain);
        if (plain.machine_code || !caseless_last) {
            MatchContextPtr mc(pcre2_match_context_copy(context.get()));
            if (!mc) return std::unexpected(PCRE2_ERROR_NOMEMORY);
            pcre2_set_match_limit(mc.get(), engine_limit(budget / std::max<std::size_t>(positions, 1)));
            auto result = walk(plain.code.get(), mc.get());
            if (result || result.error() != PCRE2_ERROR_MATCHLIMIT) return result;
        }
        const Program& counted = form(checked ? kCountedChecked : kCounted);
        StepBudget steps{budget};
        MatchContextPtr mc(pcre2_match_context_copy(context.get()));
        if (!mc) return std::unexpected(PCRE2_ERROR_NOMEMORY);
        pcre2_set_match_limit(mc.get(), engine_limit(budget));
        pcre2_set_callout(mc.get(), take_step, &steps);
        return walk(counted.code.get(), mc.get());
    }

    // One search from `start` to the end of the subject.
    std::expected<bool, TessikError> search(pcre2_match_data* md, std::string_view subject, std::size_t start) const {
        if (start > subject.size()) {
            return std::unexpected(error::InvalidArgument{
                fmt::format("start offset {} is beyond the subject's {} bytes", start, subject.size())});
        }
        if (md == nullptr) return std::unexpected(match_error(PCRE2_ERROR_NOMEMORY));
        auto hit = bounded(subject.size(), subject.size() - start + 1, false,
                           [&](pcre2_code* code, pcre2_match_context* mc) { return run(code, md, mc, subject, start); });
        if (!hit) return std::unexpected(match_error(hit.error()));
        return *hit;
    }
};

TESSIK_START_UP Regex::Regex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TESSIK_START_UP Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

std::expected<Regex, TessikError> Regex::compile(std::string_view pattern, Options options) {
    MatchContextPtr mc(pcre2_match_context_create(nullptr));
    if (!mc) return std::unexpected(error::Internal{"out of memory for a regular expression context"});
    auto compiled = compile_code(pattern, compile_flags(options));
    if (!compiled) return std::unexpected(std::move(compiled.error()));
    pcre2_set_heap_limit(mc.get(), options.heap_limit_kib);
    pcre2_jit_stack_assign(mc.get(), thread_jit_stack, nullptr);

    std::uint32_t groups = 0;
    pcre2_pattern_info(compiled->get(), PCRE2_INFO_CAPTURECOUNT, &groups);

    auto impl = std::make_unique<Impl>();
    impl->pattern.assign(pattern);
    impl->caseless_last = caseless_last_letter(compiled->get(), pattern, options.caseless);
    impl->forms[kPlain].code = std::move(*compiled);
    impl->context = std::move(mc);
    impl->capture_count = groups;
    impl->options = options;
    return Regex(std::move(impl));
}

const std::string& Regex::pattern() const { return impl_->pattern; }

std::size_t Regex::capture_count() const { return impl_->capture_count; }

std::expected<bool, TessikError> Regex::is_match(std::string_view subject) const {
    auto md = match_data(1);
    return impl_->search(md.get(), subject, 0);
}

std::expected<std::optional<Match>, TessikError> Regex::find(std::string_view subject, std::size_t start) const {
    auto md = match_data(1);
    auto hit = impl_->search(md.get(), subject, start);
    if (!hit) return std::unexpected(std::move(hit.error()));
    if (!*hit) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    return Match{ov[0], ov[1]};
}

std::expected<std::optional<Captures>, TessikError> Regex::captures(std::string_view subject,
                                                                    std::size_t start) const {
    auto md = match_data(static_cast<std::uint32_t>(impl_->capture_count + 1));
    auto hit = impl_->search(md.get(), subject, start);
    if (!hit) return std::unexpected(std::move(hit.error()));
    if (!*hit) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    Captures groups(impl_->capture_count + 1);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (ov[2 * i] != PCRE2_UNSET) groups[i] = Match{ov[2 * i], ov[2 * i + 1]};
    }
    return groups;
}

std::expected<std::vector<Match>, TessikError> Regex::find_all(std::string_view subject) const {
    const bool utf8 = impl_->options.subject == Subject::Utf8;
    // Each search runs on the valid stretch of UTF-8 around its start, with the engine's own check off:
    // checking the rest of the subject again at every match would make the walk quadratic. The edges of
    // a stretch are no line starts or ends, and word boundaries see them as the subject's ends, as the
    // engine treats bytes that are not UTF-8.
    const std::vector<Stretch> invalid = utf8 ? invalid_stretches(subject) : std::vector<Stretch>{};
    auto md = match_data(1);
    if (!md) return std::unexpected(match_error(PCRE2_ERROR_NOMEMORY));

    auto walk = [&](pcre2_code* code, pcre2_match_context* mc) -> Run<std::vector<Match>> {
        std::vector<Match> found;
        std::size_t next_invalid = 0;  // the first stretch that ends after `pos`
        std::size_t pos = 0;
        std::uint32_t flags = 0;
        while (pos <= subject.size()) {
            while (next_invalid < invalid.size() && invalid[next_invalid].end <= pos) ++next_invalid;
            if (next_invalid < invalid.size() && invalid[next_invalid].start < pos) {
                pos = invalid[next_invalid].end;  // inside a stretch: nothing begins before its end
                flags = 0;
                continue;
            }
            const std::size_t from = next_invalid > 0 ? invalid[next_invalid - 1].end : 0;
            const std::size_t to = next_invalid < invalid.size() ? invalid[next_invalid].start : subject.size();
            const std::uint32_t edges =
                (from > 0 ? PCRE2_NOTBOL : 0u) | (to < subject.size() ? PCRE2_NOTEOL : 0u);
            const std::string_view piece = subject.substr(from, to - from);
            auto hit = run(code, md.get(), mc, piece, pos - from, flags | edges | (utf8 ? PCRE2_NO_UTF_CHECK : 0u));
            if (!hit) return std::unexpected(hit.error());
            if (!*hit) {
                if (flags != 0) {
                    // Nothing non-empty starts where the last empty match was: step over one character.
                    pos = next_char(subject, pos, utf8);
                } else if (to < subject.size()) {
                    pos = invalid[next_invalid].end;  // nothing more in this stretch: on past the invalid bytes
                } else {
                    break;
                }
                flags = 0;
                continue;
            }
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
            const Match m{from + ov[0], from + ov[1]};
            found.push_back(m);
            pos = m.end;
            // After an empty match, first try for a non-empty one at the same place.
            flags = m.start == m.end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        }
        return found;
    };
    auto found = impl_->bounded(subject.size(), subject.size() + 1, utf8, walk);
    if (!found) return std::unexpected(match_error(found.error()));
    return std::move(*found);
}

}  // namespace tessik_core::regex
