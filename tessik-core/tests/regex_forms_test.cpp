// Every call form against every other, and against the engine's own reading of invalid UTF-8 (a
// barrier no match crosses) with all its start-up optimizations off: random patterns over random
// subjects full of bytes that are not UTF-8, with and without machine code. Seeded, so each run tries
// the same cases. And \G after a barrier of each length.
#include "regex_reference.hpp"
#include "tessik_core/regex.hpp"
#include "tessik_core/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

namespace {

using tessik_core::regex::Captures;
using tessik_core::regex::Match;
using tessik_core::regex::Options;
using tessik_core::regex::Regex;
using tessik_core::regex::Subject;

// The reference, left to find its way over invalid bytes itself.
regex_testing::Reference reference_for(const std::string& pattern, Subject subject) {
    const std::uint32_t utf = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    return regex_testing::Reference(pattern, PCRE2_NO_DOTSTAR_ANCHOR | (subject == Subject::Utf8 ? utf : 0u));
}

// Small patterns of the items that meet invalid bytes differently: dots and negated classes, word
// boundaries, line anchors, lookaround, case folding, leading .* (which the engine may take as
// anchored), groups (possessive ones too) and a backreference. None uses \z, \Z or a verb: the
// header says how those differ at an invalid byte; \A has cases of its own among the bounds. Nor \G: the reference's searches below begin again
// where the walk's goes on (see reference_first), and \G would hold there.
class Patterns {
public:
    explicit Patterns(std::uint32_t seed) : rng_(seed) {}

    std::string next() {
        static constexpr std::string_view kPrefixes[] = {"", "", "", "(?i)", "(?m)", "(?s)", ".*", ".*?", "(?i).*?", "(?s).*"};
        return std::string(pick(kPrefixes)) + sequence(0);
    }

    std::string subject() {
        static constexpr std::string_view kPieces[] = {"a", "x", "b", "A", " ", "\n", "1", "_", "\xc3\xa9", "\xc3\x89",
                                                       "\xe2\x82\xac", "\xff", "\x80", "\xc3", "\xe2\x82", "\xed\xa0\x80"};
        std::string out;
        for (std::size_t n = rng_() % 10; n > 0; --n) out += pick(kPieces);
        return out;
    }

    std::size_t below(std::size_t n) { return rng_() % n; }

private:
    template <std::size_t N>
    std::string_view pick(const std::string_view (&from)[N]) { return from[rng_() % N]; }

    std::string sequence(int depth) {
        std::string out;
        for (std::size_t n = 1 + rng_() % 3; n > 0; --n) out += term(depth);
        return out;
    }

    std::string term(int depth) {
        static constexpr std::string_view kAtoms[] = {"a", "x", "b", "\xc3\xa9", ".", "\\w", "\\d", "\\s", "\\W", "[^a]",
                                                      "[ax\xc3\xa9]", "[^\\n]", "\\X", "\\p{L}"};
        static constexpr std::string_view kAssertions[] = {"\\b", "\\B", "^", "$", "(?=x)", "(?!a)", "(?<=a)", "(?<!x)",
                                                           "(?<=\\w)", "(?<!.)", "(?!.)"};
        static constexpr std::string_view kQuantifiers[] = {"", "", "", "*", "+", "?", "*?", "+?", "{1,2}", "*+", "{2}"};
        static constexpr std::string_view kGroupQuantifiers[] = {"", "", "*", "+", "?", "*?", "{1,2}", "*+", "?+"};
        switch (rng_() % 8) {
            case 0:
                return std::string(pick(kAssertions));
            case 1:
                if (depth < 2) {
                    // the quantifier is drawn before the group: the order of draws fixes what a seed gives
                    const std::string_view quantifier = pick(kGroupQuantifiers);
                    return fmt::format("({}){}", sequence(depth + 1), quantifier);
                }
                break;
            case 2:
                if (depth < 2) {
                    return "(?:" + sequence(depth + 1) + "|" + sequence(depth + 1) + ")" + std::string(pick(kGroupQuantifiers));
                }
                break;
            case 3:
                return "(a|\xc3\xa9)\\1";
            default:
                break;
        }
        return std::string(pick(kAtoms)) + std::string(pick(kQuantifiers));
    }

    std::mt19937 rng_;
};

// Offsets from which the reference reads the subject as every other offset does: a character that
// is UTF-8, the first of a run of invalid bytes unless it is a continuation byte, or the end. (From
// a continuation byte or inside a run, the engine forgets what came before and may start between
// two invalid bytes, where no match begins from any other offset.)
std::vector<std::size_t> plain_offsets(std::string_view s, Subject kind) {
    std::vector<std::size_t> out;
    bool after_valid = true;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t next = i + 1;
        const bool valid = kind == Subject::Bytes || tessik_core::text::next_code_point(s, next = i).has_value();
        const bool continuation = (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
        if (valid || (after_valid && !continuation)) out.push_back(i);
        after_valid = valid;
        i = valid ? next : i + 1;
    }
    out.push_back(s.size());
    return out;
}

std::string hex(std::string_view s) {
    std::string out;
    for (const char c : s) out += fmt::format("{:02x} ", static_cast<unsigned char>(c));
    return out;
}

std::string shown(const std::optional<Captures>& groups) {
    if (!groups) return "none";
    std::string out;
    for (const auto& g : *groups) out += g ? fmt::format("{}-{} ", g->start, g->end) : std::string("unset ");
    return out;
}

std::optional<Match> whole(const std::optional<Captures>& groups) {
    if (!groups) return std::nullopt;
    return groups->front();
}

std::string shown(const std::optional<Match>& m) { return m ? fmt::format("{}-{}", m->start, m->end) : "none"; }

// The reference's first match from `start` (one of `offsets`) on. After invalid bytes at the very end,
// the engine never tries the empty end itself, though it does from there; and it lets an empty match
// begin at a stray continuation byte, where none begins: the search goes on from the next offset.
std::optional<Captures> reference_first(const regex_testing::Reference& reference, std::string_view subject, std::size_t start,
                                        const std::vector<std::size_t>& offsets, Subject kind) {
    for (;;) {
        bool failed = false;
        auto first = reference.first(subject, start, 0, failed);
        EXPECT_FALSE(failed);
        if (!first && !failed && start < subject.size()) {
            start = subject.size();
            continue;
        }
        const std::size_t begins = first ? first->front()->start : subject.size();
        if (kind == Subject::Bytes || begins == subject.size() || (static_cast<unsigned char>(subject[begins]) & 0xC0) != 0x80) {
            return first;
        }
        start = *std::ranges::upper_bound(offsets, begins);
    }
}

// For each pattern and subject: find, captures, is_match and the first of find_all agree with each
// other, with and without machine code, and with the reference, from the start and from an offset.
void compare_forms(Subject subject_kind, std::uint32_t seed, int patterns) {
    Patterns gen(seed);
    int compared = 0;
    int refused = 0;
    int failures = 0;
    for (int p = 0; p < patterns && failures < 10; ++p) {
        const std::string pattern = gen.next();
        const auto reference = reference_for(pattern, subject_kind);
        auto jit = Regex::compile(pattern, Options{.subject = subject_kind, .jit = true});
        auto interpreter = Regex::compile(pattern, Options{.subject = subject_kind, .jit = false});
        ASSERT_EQ(jit.has_value(), reference.compiled()) << pattern;
        ASSERT_EQ(interpreter.has_value(), reference.compiled()) << pattern;
        if (!jit) continue;
        for (int s = 0; s < 4; ++s) {
            const std::string subject = gen.subject();
            const std::vector<std::size_t> offsets = plain_offsets(subject, subject_kind);
            const std::size_t start = offsets[gen.below(offsets.size())];
            const std::string where = fmt::format("{} on {}from {}", pattern, hex(subject), start);
            std::vector<std::string> seen;  // what each form found
            for (const Regex* re : {&*jit, &*interpreter}) {
                const auto found = re->find(subject);
                const auto groups = re->captures(subject);
                const auto any = re->is_match(subject);
                const auto all = re->find_all(subject);
                const auto found_from = re->find(subject, start);
                if (!(found && groups && any && all && found_from)) {
                    // Only a time-out is allowed, as when nested repeats backtrack without end; it is
                    // still no answer, so there is nothing to compare.
                    for (const tessik_core::TessikError* e : {found ? nullptr : &found.error(), groups ? nullptr : &groups.error(),
                                                             any ? nullptr : &any.error(), all ? nullptr : &all.error(),
                                                             found_from ? nullptr : &found_from.error()}) {
                        ASSERT_TRUE(e == nullptr || std::holds_alternative<tessik_core::error::Timeout>(*e)) << where;
                    }
                    ++refused;
                    break;
                }
                seen.push_back(fmt::format("{} {} {} {} {}", shown(*found), shown(*groups), *any ? "match" : "none",
                                           shown(all->empty() ? std::nullopt : std::optional(all->front())),
                                           shown(*found_from)));
            }
            if (seen.size() < 2) continue;
            const bool from_start = offsets.front() == 0;  // else the reference starts inside a run
            const auto expected = from_start ? reference_first(reference, subject, 0, offsets, subject_kind) : std::nullopt;
            const auto expected_from = reference_first(reference, subject, start, offsets, subject_kind);
            const std::string reference_saw = fmt::format("{} {} {} {} {}", shown(whole(expected)), shown(expected),
                                                          expected ? "match" : "none", shown(whole(expected)),
                                                          shown(whole(expected_from)));
            const bool same = seen[0] == seen[1] &&
                              (from_start ? seen[0] == reference_saw
                                          : seen[0].substr(seen[0].rfind(' ')) == reference_saw.substr(reference_saw.rfind(' ')));
            EXPECT_TRUE(same) << where << "\n  find, captures, is_match, find_all, find from the offset:\n  machine code "
                              << seen[0] << "\n  interpreter  " << seen[1] << "\n  reference    " << reference_saw;
            failures += same ? 0 : 1;
            ++compared;
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(compared, patterns * 2);  // most random patterns compile
    EXPECT_LT(refused, compared / 100);
}

// \G holds where the search begins, never where a barrier ends: after an empty match the walk steps a
// character on, and where that character is a barrier of any length, the same search goes on past it.
// A barrier's first byte is still a place an empty match is tried, a character on from the last one.
TEST(RegexForms, GNeverHoldsWhereABarrierEnds) {
    struct Case {
        std::string_view subject;
        std::vector<Match> all;
    };
    const Case cases[] = {
        {std::string_view("\xff" "b", 2), {{0, 0}}},               // a barrier of one byte
        {std::string_view("\xff\xff" "b", 3), {{0, 0}}},           // of two
        {std::string_view("\xff\xfe\xfd" "b", 4), {{0, 0}}},       // of three
        {std::string_view("\xc3" "\xe2\x84\xa6", 4), {{0, 0}}},     // a cut sequence, then a character of three bytes
        {std::string_view("\xff", 1), {{0, 0}}},                    // the subject's end after the barrier
        {std::string_view("a\xff" "b", 3), {{0, 0}, {1, 1}}},       // a barrier's first byte is a character on
        {"ab", {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        for (const bool jit : {true, false}) {
            const auto re = Regex::compile("\\G", Options{.jit = jit});
            ASSERT_TRUE(re.has_value());
            EXPECT_EQ(re->find_all(c.subject).value(), c.all) << hex(c.subject) << ", jit " << jit;
        }
    }
}

TEST(RegexForms, AgreeOverInvalidUtf8) { compare_forms(Subject::Utf8, 20261216, 3'000); }

TEST(RegexForms, AgreeOverBytes) { compare_forms(Subject::Bytes, 4111, 1'000); }

}  // namespace
