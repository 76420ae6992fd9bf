#include "tessik_core/regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <mutex>

#include <fmt/format.h>

namespace tessik_core::regex {

namespace {

constexpr std::uint32_t kCompileFlags = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_INVALID_UTF;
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
        default:
            return error::Pattern{engine_message(code)};
    }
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

// The offset just past the character at `pos`; a run of continuation bytes belongs to the byte before it.
std::size_t next_char(std::string_view s, std::size_t pos) {
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
}

MatchDataPtr match_data(std::uint32_t pairs) {
    return MatchDataPtr(pcre2_match_data_create(pairs, nullptr));
}

}  // namespace

struct Regex::Impl {
    std::string pattern;
    CodePtr code;
    MatchContextPtr context;
    std::size_t capture_count = 0;
    bool jit = true;
    // Machine code is made at the first match, not at compile: most built-in expressions are never
    // run, and start-up should not pay for them.
    mutable std::once_flag jitted;

    // Whether a match begins at or after `start`; the ovector of `md` holds it.
    std::expected<bool, TessikError> search(pcre2_match_data* md, std::string_view subject, std::size_t start,
                                            std::uint32_t flags = 0) const {
        if (md == nullptr) return std::unexpected(error::Internal{"out of memory for match data"});
        if (start > subject.size()) {
            return std::unexpected(error::InvalidArgument{
                fmt::format("start offset {} is beyond the subject's {} bytes", start, subject.size())});
        }
        // Without JIT (unsupported here, or out of executable memory) the interpreter runs the same pattern.
        if (jit) std::call_once(jitted, [this] { pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE); });
        const int rc =
            pcre2_match(code.get(), code_units(subject), subject.size(), start, flags, md, context.get());
        if (rc >= 0) return true;
        if (rc == PCRE2_ERROR_NOMATCH) return false;
        return std::unexpected(match_error(rc));
    }
};

Regex::Regex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

std::expected<Regex, TessikError> Regex::compile(std::string_view pattern, Options options) {
    CompileContextPtr cc(pcre2_compile_context_create(nullptr));
    MatchContextPtr mc(pcre2_match_context_create(nullptr));
    if (!cc || !mc) return std::unexpected(error::Internal{"out of memory for a regular expression context"});
    pcre2_set_newline(cc.get(), PCRE2_NEWLINE_LF);  // fixed, whatever the library was built with

    const std::uint32_t flags = kCompileFlags | (options.caseless ? PCRE2_CASELESS : 0u);
    int code = 0;
    PCRE2_SIZE offset = 0;
    CodePtr compiled(pcre2_compile(code_units(pattern), pattern.size(), flags, &code, &offset, cc.get()));
    if (!compiled) {
        return std::unexpected(error::Pattern{fmt::format("{} at offset {}", engine_message(code), offset)});
    }
    pcre2_set_match_limit(mc.get(), options.match_limit);
    pcre2_set_heap_limit(mc.get(), options.heap_limit_kib);
    pcre2_jit_stack_assign(mc.get(), thread_jit_stack, nullptr);

    std::uint32_t groups = 0;
    pcre2_pattern_info(compiled.get(), PCRE2_INFO_CAPTURECOUNT, &groups);

    auto impl = std::make_unique<Impl>();
    impl->pattern.assign(pattern);
    impl->code = std::move(compiled);
    impl->context = std::move(mc);
    impl->capture_count = groups;
    impl->jit = options.jit;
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
    std::vector<Match> found;
    auto md = match_data(1);
    std::size_t pos = 0;
    std::uint32_t flags = 0;
    while (pos <= subject.size()) {
        auto hit = impl_->search(md.get(), subject, pos, flags);
        if (!hit) return std::unexpected(std::move(hit.error()));
        if (!*hit) {
            if (flags == 0) break;
            // Nothing non-empty starts where the last empty match was: step over one character.
            pos = next_char(subject, pos);
            flags = 0;
            continue;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
        const Match m{ov[0], ov[1]};
        found.push_back(m);
        pos = m.end;
        // After an empty match, first try for a non-empty one at the same place.
        flags = m.start == m.end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    return found;
}

}  // namespace tessik_core::regex
