// What every search finds, and the groups of the first match, against the pattern's meaning: the engine's
// interpreter with all its start-up optimizations off, for the same pattern, options and start. Seeded
// random patterns of the items that decide where a match may begin (letters and classes of both cases,
// case switched on and off inside the pattern, quoting, lookaround, \K, \G, backreferences, alternations,
// recursion and calls of groups with \K before them, verbs inside atomic and repeated groups and at the
// head) and of those PCRE2 10.42's machine code gets wrong (POSIX classes beside other items in a class,
// possessive repeats of groups that capture, read by a back reference or a condition, groups that share a
// name) over random subjects and slices of a text, some padded past the lengths where the engine changes
// how it prunes start positions; with machine code and without, over UTF-8 and over bytes. Valid UTF-8
// only: the forms test covers barriers.
#include "regex_reference.hpp"
#include "tessik_core/regex.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

namespace {

using tessik_core::regex::Match;
using tessik_core::regex::Options;
using tessik_core::regex::Regex;
using tessik_core::regex::Subject;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 4;  // the sanitizers make each search several times slower
#else
constexpr int kScale = 1;
#endif

// The reference's first match from `start` on, and every match as the header describes find_all: after
// an empty match, a non-empty one at the same place first, else on by one character. The walk has one
// budget, as find_all has: else a pattern that reads the rest of a long subject at each of its many
// empty matches takes hours.
std::optional<Match> reference_first(const regex_testing::Reference& reference, std::string_view subject,
                                     std::size_t start, std::uint32_t flags, bool& failed, bool go_on = false) {
    const auto groups = reference.first(subject, start, flags, failed, go_on);
    return groups ? groups->front() : std::nullopt;
}

std::vector<Match> reference_all(const regex_testing::Reference& reference, std::string_view subject, bool utf8,
                                 bool& failed) {
    std::vector<Match> out;
    std::size_t pos = 0;
    std::uint32_t flags = 0;
    for (bool go_on = false; pos <= subject.size() && !failed; go_on = true) {
        // The subject's UTF-8 is checked at the first call only: each check reads the whole subject.
        const auto m =
            reference_first(reference, subject, pos, flags | (out.empty() ? 0u : PCRE2_NO_UTF_CHECK), failed, go_on);
        if (!m) {
            if (flags == 0) break;
            ++pos;
            while (utf8 && pos < subject.size() && (static_cast<unsigned char>(subject[pos]) & 0xC0) == 0x80) ++pos;
            flags = 0;
            continue;
        }
        out.push_back(*m);
        pos = m->end;
        flags = m->start == m->end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    return out;
}

// Ordinary text with numbers, sizes, hex and words in both cases, for subjects cut from it.
constexpr std::string_view kText =
    "Screen 1920X1080 and 1280x720; value 0X1F or 0x2a, FREE free Free fReE. Ex-post, the EXE ran at "
    "0xFFe0 (see Axe, axE, AXE). A caf\xc3\xa9 CAF\xc3\x89 \xc3\xa9t\xc3\xa9 3E5 2e-3 a1b2C3 x_X_x ab_AB "
    "Aa aA aa AA. XxX xXx exe Exe eXe; end.\nNext line: 'quoted' \"Q\" \\E e E.";

class Generator {
public:
    explicit Generator(std::uint32_t seed, Subject subject) : rng_(seed), bytes_(subject == Subject::Bytes) {}

    // Now and then a lookahead at the head, which can fix where a match begins without reading past it,
    // or a verb, which acts at every start the engine tries; (?J) at the head where groups share a name.
    std::string pattern() {
        static constexpr std::string_view kHeads[] = {"(*COMMIT)", "(*PRUNE)", "(*SKIP)", "\\b(*COMMIT)"};
        groups_ = 0;
        named_ = false;
        std::string out = (below(5) == 0 ? "(?=" + single() + ")" : std::string()) + sequence(0);
        if (below(16) == 0) out = std::string(pick(kHeads)) + out;
        return named_ ? "(?J)" + out : out;
    }

    std::string subject() {
        static constexpr std::string_view kPieces[] = {"a", "A", "x", "X", "e", "E", "f", "F", "1", "0", "9", " ",
                                                       ".", "_", "\n", "\xc3\xa9", "\xc3\x89", "ab", "XE", "0x",
                                                       "\t", "\x01", "\xef\x9b\xb6", "\xe2\x80\x80", ";"};
        std::string out;
        if (below(3) == 0) {
            std::size_t from = below(kText.size());
            while (from > 0 && (static_cast<unsigned char>(kText[from]) & 0xC0) == 0x80) --from;
            std::size_t to = std::min(kText.size(), from + 1 + below(40));
            while (to < kText.size() && (static_cast<unsigned char>(kText[to]) & 0xC0) == 0x80) ++to;
            out = kText.substr(from, to - from);
        } else {
            for (std::size_t n = below(12); n > 0; --n) out += pick(kPieces);
        }
        return out;
    }

    std::size_t below(std::size_t n) { return n == 0 ? 0 : rng_() % n; }

private:
    template <std::size_t N>
    std::string_view pick(const std::string_view (&from)[N]) { return from[rng_() % N]; }

    std::string sequence(int depth) {
        std::string out;
        for (std::size_t n = 1 + below(4); n > 0; --n) out += term(depth);
        return out;
    }

    // One character: a literal in either case, a class of both cases or of one, a class escape, or a
    // class with a POSIX class in it, alone or beside other items.
    std::string single() {
        static constexpr std::string_view kPosix[] = {
            "[[:graph:]\\s]", "[^[:graph:][:space:]]", "[[:print:]\\t]", "[^[:print:]a]", "[[:^graph:]\\d]",
            "[[:alpha:]x]", "[^[:space:]a]", "[[:punct:][:upper:]]", "[[:word:].]", "[[:graph:]]", "[^[:print:]]",
            "[[:^alpha:]]", "[[:xdigit:]_]"};
        static constexpr std::string_view kUnicodePosix[] = {"[[:print:]\\x{f6f6}]", "[^[:print:]\\x{f6f6}]",
                                                             "[^[:graph:]\\x{2000}]", "[[:graph:]\\h]"};
        if (below(10) == 0) return std::string(bytes_ || below(3) != 0 ? pick(kPosix) : pick(kUnicodePosix));
        static constexpr std::string_view kSingles[] = {"a", "A", "x", "X", "e", "E", "f", "0", "1", ".", "\\.",
                                                        "[aA]", "[xX]", "[eE]", "[Xx]", "[a-f]", "[A-F]", "[0-9a-fA-F]",
                                                        "[^a]", "[^X]", "\\d", "\\w", "\\W", "\\s", "."};
        static constexpr std::string_view kUnicode[] = {"\xc3\xa9", "\xc3\x89", "[\xc3\xa9\xc3\x89]"};
        return std::string(bytes_ || below(8) != 0 ? pick(kSingles) : pick(kUnicode));
    }

    // \K, where it may stand: not inside lookaround.
    std::string keep_out() { return looking_ == 0 && below(3) == 0 ? "\\K" : ""; }

    // A call of the whole pattern or of a group, after one character so that it cannot call itself at
    // the same place without end; or a group that calls itself.
    std::string call(int depth) {
        static constexpr std::string_view kRepeats[] = {"?", "*", "??", "{0,2}", "*+"};
        switch (below(4)) {
            case 0:
                return single() + keep_out() + (below(2) == 0 ? "(?R)" : "(?0)") + std::string(pick(kRepeats));
            case 1:
                if (groups_ > 0) {
                    return single() + keep_out() + fmt::format("(?{})", 1 + below(groups_)) + std::string(pick(kRepeats));
                }
                break;
            case 2: {
                ++groups_;
                const std::string group = "(" + sequence(depth + 1) + ")";
                return keep_out() + "(?+1)" + std::string(pick(kRepeats)) + group;
            }
            default:
                break;
        }
        ++groups_;
        return "(" + single() + keep_out() + "(?-1)" + std::string(pick(kRepeats)) + sequence(depth + 1) + ")";
    }

    // A backtracking-control verb inside an atomic or a repeated group, or at the head of the pattern.
    std::string verb(int depth) {
        static constexpr std::string_view kVerbs[] = {"(*THEN)", "(*PRUNE)", "(*SKIP)", "(*COMMIT)"};
        static constexpr std::string_view kRepeats[] = {"*", "+", "?", "{1,2}", "*?", "{0,2}"};
        const bool atomic = below(2) == 0;
        std::string body = sequence(depth + 1) + std::string(pick(kVerbs)) + sequence(depth + 1);
        if (below(2) == 0) body += "|" + sequence(depth + 1);
        return (atomic ? "(?>" : "(?:") + body + ")" + (atomic && below(2) == 0 ? "" : std::string(pick(kRepeats)));
    }

    // A possessive repeat of a group that captures, or holds a group that does, and later items that
    // read its groups: a back reference or a condition.
    std::string possessive(int depth) {
        static constexpr std::string_view kRepeats[] = {"*+", "++", "?+", "{0,2}+", "{1,2}+", "{2,}+"};
        std::string out;
        if (below(2) == 0) {
            ++groups_;
            out = "(" + sequence(depth + 1) + ")";
        } else {
            out = "(?:" + sequence(depth + 1) + "|" + single() + "(" + single() + ")" + ")";
            ++groups_;
        }
        return out + std::string(pick(kRepeats));
    }

    std::string reads_group() {
        const std::size_t group = 1 + below(groups_);
        return below(2) == 0 ? fmt::format("\\{}", group) : fmt::format("(?({})a|[xX])", group);
    }

    // Groups that share a name, and references by that name, repeated or not.
    std::string named(int depth) {
        static constexpr std::string_view kRepeats[] = {"", "", "+", "?", "{2}", "{1,3}", "*"};
        if (named_ && below(2) == 0) return "\\k<n>" + std::string(pick(kRepeats));
        named_ = true;
        groups_ += 2;
        return "(?:(?<n>" + sequence(depth + 1) + ")|(?<n>" + single() + "))" + (below(2) == 0 ? "\\k<n>" : "");
    }

    std::string term(int depth) {
        static constexpr std::string_view kQuantifiers[] = {"", "", "", "", "*", "+", "?", "*?", "+?", "{2}", "{0,2}", "*+"};
        static constexpr std::string_view kSettings[] = {"(?i)", "(?-i)", "(?i)", "(?^)", "(?-i)"};
        static constexpr std::string_view kAssertions[] = {"\\b", "\\B", "^", "$", "(?m)^", "\\G"};
        static constexpr std::string_view kQuoted[] = {"\\Qa\\E", "\\QX.\\E", "\\Q(?i)\\E", "\\Qe\\E", "\\Q[xX]\\E"};
        switch (below(19)) {
            case 0:
                return std::string(pick(kSettings));
            case 1:
                return std::string(pick(kAssertions));
            case 2:
                return std::string(pick(kQuoted));
            case 3:
                if (depth < 2) {
                    ++looking_;
                    std::string look = (below(2) == 0 ? "(?=" : "(?!") + sequence(depth + 1) + ")";
                    --looking_;
                    return look;
                }
                break;
            case 4:  // lookbehind of fixed length
                return (below(2) == 0 ? "(?<=" : "(?<!") + single() + (below(2) == 0 ? single() : "") + ")";
            case 5:
                if (depth == 0) return "\\K";
                break;
            case 6:
                if (depth < 2) {
                    return "(?:" + sequence(depth + 1) + "|" + sequence(depth + 1) + ")" + std::string(pick(kQuantifiers));
                }
                break;
            case 7:
                if (depth < 2) return "(?i:" + sequence(depth + 1) + ")";
                break;
            case 8:
                if (depth < 2) return "(?-i:" + sequence(depth + 1) + ")";
                break;
            case 9:
                ++groups_;
                return below(2) == 0 ? "([aA]x?)\\1" : "(?i)(e)\\1";
            case 10:
                if (depth < 2) return call(depth);
                break;
            case 11:
                if (depth < 2) return verb(depth);
                break;
            case 12:
                if (depth < 2) return possessive(depth);
                break;
            case 13:
                if (groups_ > 0) return reads_group();
                break;
            case 14:
                if (depth < 2) return named(depth);
                break;
            default:
                break;
        }
        return single() + std::string(pick(kQuantifiers));
    }

    std::mt19937 rng_;
    bool bytes_;
    std::size_t groups_ = 0;  // capturing groups so far, which a call may name
    bool named_ = false;      // whether groups named n stand in the pattern
    int looking_ = 0;         // lookarounds the next item is inside
};

std::string escaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::size_t run = i;
        while (run < s.size() && s[run] == s[i]) ++run;
        if (run - i > 16) {  // padding
            out += fmt::format("[{} x '{}']", run - i, s[i]);
            i = run - 1;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += fmt::format("\\x{:02x}", c);
        }
    }
    return out;
}

std::string shown(const std::optional<Match>& m) { return m ? fmt::format("{}-{}", m->start, m->end) : "none"; }

std::string shown(const std::optional<tessik_core::regex::Captures>& groups) {
    if (!groups) return "none";
    std::string out;
    for (const auto& g : *groups) out += (out.empty() ? "" : " ") + (g ? shown(g) : std::string("unset"));
    return out;
}

std::string shown(const std::vector<Match>& all) {
    std::string out = fmt::format("{} matches:", all.size());
    for (std::size_t i = 0; i < all.size() && i < 8; ++i) out += " " + shown(std::optional(all[i]));
    return out + (all.size() > 8 ? " ..." : "");
}

// Long subjects: padding after the text (where a match must still be found at its start) and before it.
std::string padded(const std::string& s, std::size_t n, std::size_t which) {
    static constexpr char kPads[] = {'.', ' ', 'z', 'a'};
    const std::string pad(600'000, kPads[n % 4]);
    return which == 0 ? s + pad : pad + s;
}

void compare(Subject kind, std::uint32_t seed, int patterns) {
    Generator gen(seed, kind);
    int compared = 0;
    int refused = 0;
    int failures = 0;
    for (int p = 0; p < patterns && failures < 8; ++p) {
        const std::string pattern = gen.pattern();
        const bool caseless = gen.below(4) == 0;
        const Options options{.caseless = caseless, .subject = kind};
        // A bound on the reference's work: over 600 KB, some patterns backtrack at every start.
        const regex_testing::Reference reference(
            pattern, (kind == Subject::Utf8 ? PCRE2_UTF | PCRE2_UCP : 0u) | (caseless ? PCRE2_CASELESS : 0u), 4'000'000);
        auto jit = Regex::compile(pattern, options);
        auto interpreter = Regex::compile(pattern, Options{.caseless = caseless, .subject = kind, .jit = false});
        ASSERT_EQ(jit.has_value(), reference.compiled()) << pattern;
        ASSERT_EQ(interpreter.has_value(), reference.compiled()) << pattern;
        if (!jit) continue;
        const bool long_one = p % 400 == 0;
        for (std::size_t s = 0; s < (long_one ? 2u : 4u); ++s) {
            std::string subject = gen.subject();
            if (long_one) subject = padded(subject, static_cast<std::size_t>(p / 400), s);
            std::size_t start = gen.below(4) == 0 ? gen.below(subject.size() + 1) : 0;
            while (start < subject.size() && (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80) --start;
            const std::string where =
                fmt::format("pattern \"{}\"{}{} on \"{}\" ({} bytes) from {}", escaped(pattern), caseless ? ", caseless" : "",
                            kind == Subject::Bytes ? ", bytes" : "", escaped(subject), subject.size(), start);
            bool failed = false;
            const auto expected_groups = reference.first(subject, start, 0, failed);
            const std::optional<Match> expected = expected_groups ? expected_groups->front() : std::nullopt;
            const auto expected_all = reference_all(reference, subject, kind == Subject::Utf8, failed);
            if (failed) {  // the reference ran into its own limit: no answer to compare with
                ++refused;
                continue;
            }
            for (const auto& [form, re] : {std::pair{"machine code", &*jit}, std::pair{"interpreter", &*interpreter}}) {
                const auto found = re->find(subject, start);
                const auto groups = re->captures(subject, start);
                const auto all = re->find_all(subject);
                if (!found || !groups || !all) {
                    for (const auto* e : {found ? nullptr : &found.error(), groups ? nullptr : &groups.error(),
                                          all ? nullptr : &all.error()}) {
                        ASSERT_TRUE(e == nullptr || std::holds_alternative<tessik_core::error::Timeout>(*e)) << where;
                    }
                    ++refused;
                    continue;
                }
                const bool same = *found == expected && *groups == expected_groups && *all == expected_all;
                EXPECT_TRUE(same) << where << "\n  " << form << ": find " << shown(*found) << ", captures "
                                  << shown(*groups) << ", find_all " << shown(*all) << "\n  reference: find "
                                  << shown(expected) << ", captures " << shown(expected_groups) << ", find_all "
                                  << shown(expected_all);
                failures += same ? 0 : 1;
                ++compared;
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(compared, patterns * 4);  // most random patterns compile
    EXPECT_LT(refused, compared / 100 + 1);
}

TEST(RegexReference, EveryFormFindsWhatThePatternMeansOverUtf8) { compare(Subject::Utf8, 20261217, 4'000 / kScale); }

TEST(RegexReference, EveryFormFindsWhatThePatternMeansOverBytes) { compare(Subject::Bytes, 1080, 2'000 / kScale); }

// The cases that first showed it: a class of a letter's two cases that the engine keeps as a caseless
// required letter, a required letter that a lookahead asserts at the start of the match, a recursion
// after \K (which machine code reports as the start of a new attempt), and backtracking into a
// repeated recursion (where machine code and the interpreter disagree). Then the kinds that PCRE2
// 10.42's machine code gets wrong (a POSIX class beside other items in a class, over UTF-8; a
// possessive repeat of a group that captures; a back reference by a name two groups bear), verbs
// whose effect the engine's start-up checks would change, and a back reference inside the group it
// names, for which the engine takes too long a minimum length (also among quoted parentheses and
// comments, which a reading of the groups could take for the group's own). Then groups repeated {0},
// and \A where a search begins after a barrier of invalid bytes.
TEST(RegexReference, KnownCases) {
    using tessik_core::regex::Captures;
    struct Case {
        std::string_view pattern;
        std::string subject;
        std::optional<Match> expected;
        std::optional<std::vector<Match>> all{};  // what find_all finds, where the case is about it
        std::optional<Captures> groups{};         // what captures finds, where the case is about it
        bool bytes = true;                        // over bytes too
        std::size_t start = 0;                    // where find and captures begin
        bool reference = true;                    // against the reference too, but where the engine misreads it
    };
    const std::string dots(600'000, '.');
    const Captures unset_one{Match{3, 4}, std::nullopt};
    const Case cases[] = {
        {"\\d+[xX]\\d+", "1920X1080", Match{0, 9}},
        {"0[xX][0-9a-fA-F]+", "value 0X1F", Match{6, 10}},
        {"\\w+[eE]\\b", "FREE", Match{0, 4}},
        {"(?=a)\\w*a", "a", Match{0, 1}},
        {"(?=a)\\w*a", "a" + dots, Match{0, 1}},
        {"(?=a)(?:x?)a", "a" + dots, Match{0, 1}},
        {"(?=a)(?:x?)a", "a" + dots + dots + dots + dots + dots + dots + dots + dots + dots, Match{0, 1}},
        {"aY\\K(?R)?", "aY", Match{2, 2}, std::vector{Match{2, 2}}},
        {"\\w(?R)*\\w", "grtgt", Match{0, 2}, std::vector{Match{0, 2}, Match{2, 4}}},
        {"[[:graph:]\\s]+", "tab\there", Match{0, 8}},
        {"[^[:graph:][:space:]]", "a\tb\x01", Match{3, 4}},
        {"[^[:print:]\\x{f6f6}]", "\xef\x9b\xb6", std::nullopt, {}, {}, false},
        {"[[:print:]\\x{f6f6}]", "\xef\x9b\xb6", Match{0, 3}, {}, {}, false},
        {"(\\d)*+;", "12a;", Match{3, 4}, {}, unset_one},
        {"(A)*+$", "ABC", Match{3, 3}, {}, Captures{Match{3, 3}, std::nullopt}},
        {"(?:(a)*+x|\\1)", "a", std::nullopt},
        {"(a)*+x|(?(1)b|c)", "ab", std::nullopt},
        {"(?J)(?:(?<N>a)|(?<N>b))\\k<N>+", "aA", std::nullopt},
        {"(?J)(?:(?<N>a)|(?<N>b))\\k<N>", "aA", std::nullopt},
        {"(?J)^(?P<N>..)(?P<N>..)\\k<N>{2,4}", "AaAAAaAaAaaA", Match{0, 10}},
        {"(*COMMIT)abc", "xyzabc", std::nullopt},
        {"\\b(*COMMIT)ab|ac", "xacd", std::nullopt},
        {"(*COMMIT)(?=b)b", "cab", std::nullopt},
        {"(*COMMIT)a+b", "zzaab", std::nullopt},
        {"(a(?:1|\\1?))", "a", Match{0, 1}},
        {"(a(?:1|\\1?))", "xa", Match{1, 2}, std::vector{Match{1, 2}}},
        // The same, where a quoted parenthesis or a comment stands before, inside or after the group and
        // could mislead a reading of which groups are open; and a reference outside the group it names.
        {"\\Q(\\E(a(?:1|\\1?))", "x(a", Match{1, 3}},
        {"(?#()(a(?:1|\\1?))", "xa", Match{1, 2}},
        {"(a\\Q)\\E(?:1|\\1?))", "xa)", Match{1, 3}},
        {"(a(?:1|\\1?))\\Q)\\E", "xa)", Match{1, 3}},
        {"(?x)( #)\n a(?:1|\\1?))", "xa", Match{1, 2}},
        {"(a)\\Q(\\E(?:1|\\1?)", "xa(", Match{1, 3}},
        // A group repeated {0} is never matched, but the engine's start-up optimizations take a first code
        // unit and a minimum length from it, and miss matches; lazily or optionally repeated, it is right.
        {"(?:a|(?=x)){0}b", "by", Match{0, 1}},
        {"(?:a|(?=x)){0}b", "bxb", Match{0, 1}, std::vector{Match{0, 1}, Match{2, 3}}},
        {"(?:a|(?=x)){0,0}b", "by", Match{0, 1}},
        {"(?:a|(?=x)){0}?b", "by", Match{0, 1}},
        {"(|(?=x)){0}", "", Match{0, 0}},
        {"(|(?=x)){0}", "abx", Match{0, 0}, std::vector{Match{0, 0}, Match{1, 1}, Match{2, 2}, Match{3, 3}}},
        {"((?<!b)|(?=k)^|\xc3\xa9){0}", "ykak", Match{0, 0},
         std::vector{Match{0, 0}, Match{1, 1}, Match{2, 2}, Match{3, 3}, Match{4, 4}}},
        {"(?:a|(?=x))??b", "bxb", Match{0, 1}, std::vector{Match{0, 1}, Match{2, 3}}},
        {"(?:a|(?=x)){0,1}b", "by", Match{0, 1}},
        // Past a group repeated {0} the engine reads on from the group's second branch to tell whether the
        // pattern is anchored: an anchor there made every form, the reference too, try the first start
        // alone. The order of a {0} group's branches changes nothing.
        {.pattern = "(?:x|^){0}a", .subject = "ba", .expected = Match{1, 2}, .reference = false},
        {.pattern = "(?:^|x){0}a", .subject = "ba", .expected = Match{1, 2}},
        {.pattern = "(?s)(?:x|.*){0}a", .subject = "ba", .expected = Match{1, 2}, .reference = false},
        {.pattern = "(?:x|\\A){0}a", .subject = "\xff" "ba", .expected = Match{2, 3}, .all = std::vector{Match{2, 3}},
         .groups = Captures{Match{2, 3}}, .reference = false},
        {.pattern = "(|\\G){0}\\B", .subject = "\x80" "A}", .expected = Match{3, 3}, .bytes = false, .reference = false},
        {.pattern = "(|\\A){0}\\b", .subject = "\xff" "kx", .expected = Match{1, 1},
         .all = std::vector{Match{1, 1}, Match{3, 3}}, .reference = false},
        {.pattern = "(?:x|(?=^)){0}a", .subject = "ba", .expected = Match{1, 2}, .reference = false},
        {.pattern = "(?<n>x|^y){0}a(?&n)", .subject = "zax", .expected = Match{1, 3},
         .groups = Captures{Match{1, 3}, std::nullopt}, .reference = false},
        // The same behind a setting at the head, a possessive {0} and a comment before the repeat.
        {.pattern = "(*CR)(?:x|^){0}+a", .subject = "ba", .expected = Match{1, 2}, .reference = false},
        {.pattern = "(?:x|^)(?#c){0}a", .subject = "ba", .expected = Match{1, 2}, .reference = false},
        // From offset 1, where the stretch after a barrier begins: the search begins there, the subject does not.
        {.pattern = "\\Ab", .subject = "\xff" "b", .expected = std::nullopt, .start = 1},
        {.pattern = "\\A", .subject = "\xff" "b", .expected = std::nullopt, .all = std::vector{Match{0, 0}}, .start = 1},
    };
    for (const auto& c : cases) {
        for (const bool jit : {true, false}) {
            for (const Subject kind : {Subject::Utf8, Subject::Bytes}) {
                if (kind == Subject::Bytes && !c.bytes) continue;
                auto re = Regex::compile(c.pattern, Options{.subject = kind, .jit = jit});
                ASSERT_TRUE(re.has_value()) << c.pattern;
                const std::string where = fmt::format("{} on {} bytes from {}, jit {}, {}", c.pattern, c.subject.size(), c.start,
                                                      jit, kind == Subject::Bytes ? "bytes" : "UTF-8");
                EXPECT_EQ(shown(re->find(c.subject, c.start).value()), shown(c.expected)) << where;
                if (c.all) {
                    EXPECT_EQ(shown(re->find_all(c.subject).value()), shown(*c.all)) << where;
                }
                if (c.groups) {
                    EXPECT_EQ(shown(re->captures(c.subject, c.start).value()), shown(c.groups)) << where;
                }
                if (!c.reference) continue;
                // What the pattern means: the engine's interpreter without its start-up optimizations, with
                // bytes that are not UTF-8 as barriers.
                const regex_testing::Reference reference(
                    c.pattern, kind == Subject::Utf8 ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF : 0u);
                bool failed = false;
                const auto meant = reference.first(c.subject, c.start, 0, failed);
                EXPECT_EQ(shown(meant ? meant->front() : std::nullopt), shown(c.expected)) << where << ", reference";
                if (c.groups) {
                    EXPECT_EQ(shown(meant), shown(c.groups)) << where << ", reference";
                }
            }
        }
    }
}

}  // namespace
