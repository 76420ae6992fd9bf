#include "tessik_core/regex.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <thread>
#include <utility>

namespace {

using tessik_core::TessikError;
using tessik_core::regex::Captures;
using tessik_core::regex::Match;
using tessik_core::regex::Options;
using tessik_core::regex::Regex;
namespace error = tessik_core::error;

Regex compiled(std::string_view pattern, Options options = {}) {
    auto re = Regex::compile(pattern, options);
    EXPECT_TRUE(re.has_value()) << pattern;
    return std::move(*re);
}

std::vector<Match> all(std::string_view pattern, std::string_view subject) {
    auto found = compiled(pattern).find_all(subject);
    EXPECT_TRUE(found.has_value()) << pattern;
    return found.value_or(std::vector<Match>{});
}

TEST(RegexCompile, BadPatternsAreErrorsWithMessageAndOffset) {
    struct Case {
        std::string_view pattern;
        std::string_view message;
    };
    const Case cases[] = {
        {"(abc", "missing closing parenthesis at offset 4"},
        {"a{2,1}", "numbers out of order in {} quantifier at offset 5"},
        {"[z-a]", "range out of order in character class at offset 3"},
        {"abc\\", "\\ at end of pattern at offset 4"},
        {"*a", "quantifier does not follow a repeatable item at offset 0"},
        {std::string_view("ok\xff", 3), "UTF-8 error"},  // the pattern itself must be valid UTF-8
    };
    for (const auto& c : cases) {
        auto re = Regex::compile(c.pattern);
        ASSERT_FALSE(re.has_value()) << c.pattern;
        const auto* e = std::get_if<error::Pattern>(&re.error());
        ASSERT_NE(e, nullptr) << c.pattern;
        EXPECT_THAT(e->message, testing::HasSubstr(c.message)) << c.pattern;
    }
}

// A pattern over bytes may not switch on UTF (which would read the bytes as UTF-8 after all) nor
// Unicode classes (\w would take \xc3 for a Latin-1 letter); over UTF-8 both are what it already does.
TEST(RegexCompile, BytesPatternsCannotSwitchOnUtfOrUnicodeClasses) {
    const std::pair<std::string_view, std::string_view> refused[] = {
        {"(*UTF).", "using UTF is disabled by the application at offset 6"},
        {"(*UCP)\\w", "using UCP is disabled by the application at offset 6"},
    };
    for (const auto& [pattern, message] : refused) {
        auto re = Regex::compile(pattern, Options{.subject = tessik_core::regex::Subject::Bytes});
        ASSERT_FALSE(re.has_value()) << pattern;
        const auto* e = std::get_if<error::Pattern>(&re.error());
        ASSERT_NE(e, nullptr) << pattern;
        EXPECT_EQ(e->message, message);
        EXPECT_EQ(compiled(pattern).find("\xc3\xa9").value(), (Match{0, 2})) << pattern;  // é, one character
    }
}

TEST(RegexCompile, KeepsSourceAndCountsGroups) {
    const Regex re = compiled("(?i)(a)(?:b)(c)?");
    EXPECT_EQ(re.pattern(), "(?i)(a)(?:b)(c)?");
    EXPECT_EQ(re.capture_count(), 2u);
}

// Machine code and the interpreter may answer differently for a pattern that recurses, calls a group or
// holds a verb, and PCRE2 10.42's machine code is wrong for a few more kinds of construct: those run in
// the interpreter. A look-alike that is quoted, escaped, a backreference or a condition keeps its
// machine code.
TEST(RegexCompile, KindsThatMachineCodeGetsWrongRunInTheInterpreter) {
    if (!compiled("a").machine_code()) GTEST_SKIP() << "no machine code on this platform";
    const std::pair<std::string_view, bool> cases[] = {
        {"a(?R)?b", false},
        {"a(?0)?b", false},
        {"(a(?1)?b)", false},
        {"(?1)(a)", false},
        {"(?+1)(a)", false},
        {"(a)(?-1)", false},
        {"(?<n>a)(?&n)", false},
        {"(?P<n>a)(?P>n)", false},
        {"(a)\\g<1>", false},
        {"(?<n>a)\\g'n'", false},
        {"(?(DEFINE)(?<n>a))b(?&n)", false},
        {"\\\\(?R)?x", false},  // an escaped backslash, then a recursion
        {"(?C1)(?R)?a", false},   // no automatic callout right after an explicit one
        {"(?x)a #x\n(?R)?", false},
        {"(?>a(*THEN)b|c)", false},
        {"(?:a(*PRUNE))*b", false},
        {"a(*SKIP)b", false},
        {"a(*COMMIT)b", false},
        {"(*:m)a", false},
        {"a\\Q(?R)(*THEN)\\E", true},
        {"\\(?R", true},
        {"(?-i)a(?i)b", true},
        {"(?(R)a|b)", true},
        {"(a)\\g1\\g{1}\\g-1(?P<n>b)(?P=n)", true},
        {"(*UTF)a", true},
        // A POSIX class beside any other item in one class, over UTF-8 ([:graph:] and [:print:] seen wrong).
        {"[[:graph:]\\s]+", false},
        {"[^[:graph:][:space:]]", false},
        {"[[:print:]\\x{f6f6}]", false},
        {"[a[:alpha:]]", false},
        {"[]a[:digit:]]", false},
        {"[[:graph:]]", true},  // alone in its class
        {"[^[:print:]]+", true},
        {"[[:^alpha:]]", true},
        {"[:=]", true},  // no POSIX class
        {"[\\[:]", true},
        // A possessive repeat of a group that captures or holds a capture.
        {"(\\d)*+;", false},
        {"(A)++$", false},
        {"(?:x(a)|b){0,2}+", false},
        {"(?:(a))?+", false},
        {"(?<n>a)*+", false},
        {"(?:ab)*+(c)", true},  // the repeated group captures nothing
        {"(a)(?>b)++", true},
        {"(a)*(b)+c", true},     // not possessive
        {"(a)\\*+", true},       // an escaped star
        // A back reference by a name that two groups bear.
        {"(?J)(?:(?<N>a)|(?<N>b))\\k<N>+", false},
        {"(?J)(?:(?<N>a)|(?<N>b))\\k<N>", false},
        {"(?J)(?:(?<N>a)|(?<N>b))(?P=N)", false},
        {"(?J)(?:(?<N>a)|(?<N>b))\\k{N}", false},
        {"(?J)(?:(?<N>a)|(?<N>b))\\g{N}?", false},
        {"(?J)(?:(?<N>a)|(?<N>b))(?<M>c)\\k<M>", true},  // M is one group's
        {"(?<N>a)\\k<N>+", true},
    };
    for (const auto& [pattern, machine_code] : cases) EXPECT_EQ(compiled(pattern).machine_code(), machine_code) << pattern;
    // Over bytes a POSIX class beside other items is right in machine code too.
    for (const std::string_view pattern : {"[[:graph:]\\s]+", "[^[:graph:][:space:]]", "[a[:alpha:]]"}) {
        EXPECT_TRUE(compiled(pattern, Options{.subject = tessik_core::regex::Subject::Bytes}).machine_code()) << pattern;
    }
    EXPECT_FALSE(compiled("a", Options{.jit = false}).machine_code());
}

// The bounds of a search are its Options': a pattern that sets a limit of its own, which the engine's
// two programs count differently (machine code keeps no depth limit), is refused.
TEST(RegexCompile, LimitsThatAPatternSetsItselfAreRefused) {
    for (const std::string_view pattern : {"(*LIMIT_DEPTH=10)(a|b)*c", "(*LIMIT_MATCH=1)a+b", "(*LIMIT_HEAP=1)(a|b)*c",
                                           "(*LIMIT_RECURSION=10)a", "(*UTF)(*LIMIT_MATCH=1000)a"}) {
        for (const bool jit : {true, false}) {
            auto re = Regex::compile(pattern, Options{.jit = jit});
            ASSERT_FALSE(re.has_value()) << pattern;
            const auto* e = std::get_if<error::Pattern>(&re.error());
            ASSERT_NE(e, nullptr) << pattern;
            EXPECT_THAT(e->message, testing::HasSubstr("(*LIMIT_")) << pattern;
        }
    }
    EXPECT_EQ(compiled("\\Q(*LIMIT_MATCH=1)\\E").find("x(*LIMIT_MATCH=1)").value(), (Match{1, 17}));  // quoted: no setting
}

// The counted program is larger than PCRE2's own (a callout before every item): a literal of 8,190
// characters compiles, one of 8,191 is too large.
TEST(RegexCompile, TheSizeLimit) {
    EXPECT_TRUE(Regex::compile(std::string(8'190, 'a')).has_value());
    for (const auto subject : {tessik_core::regex::Subject::Utf8, tessik_core::regex::Subject::Bytes}) {
        auto re = Regex::compile(std::string(8'191, 'a'), Options{.subject = subject});
        ASSERT_FALSE(re.has_value());
        const auto* e = std::get_if<error::Pattern>(&re.error());
        ASSERT_NE(e, nullptr);
        EXPECT_THAT(e->message, testing::HasSubstr("regular expression is too large"));
    }
}

// A catastrophic pattern must end in an error from every entry point, never in "no match".
TEST(RegexLimits, HittingTheLimitIsAnErrorNotNoMatch) {
    const std::string subject = std::string(40, 'a') + "b";
    for (const Options options : {Options{}, Options{.match_limit = 1000}}) {
        const Regex re = compiled("(a+)+$", options);
        auto is = re.is_match(subject);
        auto one = re.find(subject);
        auto groups = re.captures(subject);
        auto every = re.find_all(subject);
        ASSERT_FALSE(is.has_value());
        ASSERT_FALSE(one.has_value());
        ASSERT_FALSE(groups.has_value());
        ASSERT_FALSE(every.has_value());
        const auto* e = std::get_if<error::Timeout>(&is.error());
        ASSERT_NE(e, nullptr);
        EXPECT_THAT(e->message, testing::HasSubstr("limit"));
    }
    // The same pattern on a subject it can settle quickly still works.
    EXPECT_EQ(compiled("(a+)+$").is_match("aaaa"), true);
}

TEST(RegexLimits, DeepBacktrackingOnALargeSubjectIsAnError) {
    // Each repetition of the group leaves a backtracking point, so the memory for them runs out. (The
    // 'c' at the end is there so that the search cannot tell there is no match before it starts.)
    const std::string subject = std::string(2'000'000, 'a') + "xc";
    auto hit = compiled("^(?:a|b)*c").is_match(subject);
    ASSERT_FALSE(hit.has_value());
    EXPECT_NE(std::get_if<error::Timeout>(&hit.error()), nullptr);
}

TEST(RegexFind, StartBeyondTheSubjectIsAnError) {
    const Regex re = compiled("a");
    EXPECT_EQ(re.find("aa", 2).value(), std::nullopt);
    auto past = re.find("aa", 3);
    ASSERT_FALSE(past.has_value());
    EXPECT_NE(std::get_if<error::InvalidArgument>(&past.error()), nullptr);
}

struct FindCase {
    std::string_view pattern;
    std::string_view subject;
    std::optional<Match> expected;
};

void expect_finds(std::span<const FindCase> cases, Options options = {}) {
    for (const auto& c : cases) {
        auto found = compiled(c.pattern, options).find(c.subject);
        ASSERT_TRUE(found.has_value()) << c.pattern;
        EXPECT_EQ(*found, c.expected) << c.pattern << " in " << c.subject;
    }
}

TEST(RegexFind, UnicodeClassesAndBoundaries) {
    const FindCase cases[] = {
        {"\\d+", "n\xd9\xa3\xd9\xa4!", Match{1, 5}},                     // Arabic-Indic digits
        {"\\w+", " caf\xc3\xa9 ", Match{1, 6}},                           // é is a word character
        {"\\bcaf\xc3\xa9\\b", "un caf\xc3\xa9 noir", Match{3, 8}},        // boundary after é
        {"\\bcaf\\b", "un caf\xc3\xa9", std::nullopt},                    // no boundary before é
        {"\\s", "a\xe2\x80\x83z", Match{1, 4}},                           // em space
        {"^.$", "\xc3\xa9", Match{0, 2}},                                 // one character, two bytes
        {"a.b", "a\nb", std::nullopt},                                    // dot stops at a line feed
    };
    expect_finds(cases);
}

TEST(RegexFind, DollarMatchesOnlyAtTheVeryEnd) {
    const FindCase cases[] = {
        {"abc$", "abc", Match{0, 3}},
        {"abc$", "abc\n", std::nullopt},
        {"(?m)abc$", "abc\nx", Match{0, 3}},  // multi-line mode still sees line ends
    };
    expect_finds(cases);
}

TEST(RegexFind, CaseFolding) {
    const FindCase inline_flag[] = {
        {"(?i)union\\s+select", "UNION  Select", Match{0, 13}},
        {"(?i)\xc3\xa9" "cole", "\xc3\x89" "COLE", Match{0, 6}},  // Unicode folding: É and é
        {"union", "UNION", std::nullopt},
    };
    expect_finds(inline_flag);
    const FindCase option[] = {{"union", "UNION", Match{0, 5}}};
    expect_finds(option, Options{.caseless = true});
}

TEST(RegexFind, InvalidUtf8InTheSubjectNeverMatchesButIsNoError) {
    const std::string_view bad("ab\xff" "cd\xc3", 6);
    const FindCase cases[] = {
        {"cd", bad, Match{3, 5}},
        {"b.c", bad, std::nullopt},
        {"\\w+$", bad, std::nullopt},  // the truncated sequence at the end cannot match
        {"[^a]+", bad, Match{1, 2}},
    };
    expect_finds(cases);
    EXPECT_EQ(all("\\w+", bad), (std::vector<Match>{{0, 2}, {3, 5}}));
}

TEST(RegexFindAll, EmptyMatchesAdvanceByWholeCharacters) {
    struct Case {
        std::string_view pattern;
        std::string_view subject;
        std::vector<Match> expected;
    };
    const Case cases[] = {
        {"", "", {{0, 0}}},
        {"", "a\xc3\xa9", {{0, 0}, {1, 1}, {3, 3}}},            // never inside é
        {"a*", "baaac", {{0, 0}, {1, 4}, {4, 4}, {5, 5}}},       // empty allowed right after non-empty
        {"x*", std::string_view("\xff\x80z", 3), {{0, 0}, {2, 2}, {3, 3}}},
        {"\\b", "ab cd", {{0, 0}, {2, 2}, {3, 3}, {5, 5}}},
        {"a|", "aab", {{0, 1}, {1, 2}, {2, 2}, {3, 3}}},
        {"\\d+", "no digits", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(all(c.pattern, c.subject), c.expected) << c.pattern;
}

TEST(RegexCaptures, GroupsThatTookNoPartAreEmpty) {
    const Regex re = compiled("(\\d+)-(x)?(\\w+)");
    auto groups = re.captures("id 42-abc");
    ASSERT_TRUE(groups.has_value());
    ASSERT_TRUE(groups->has_value());
    const Captures& g = **groups;
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0], (Match{3, 9}));
    EXPECT_EQ(g[1]->text("id 42-abc"), "42");
    EXPECT_EQ(g[2], std::nullopt);
    EXPECT_EQ(g[3]->text("id 42-abc"), "abc");
    EXPECT_EQ(re.captures("none").value(), std::nullopt);
}

TEST(RegexMove, AMovedExpressionKeepsMatching) {
    Regex a = compiled("b+");
    Regex b = std::move(a);
    Regex c = compiled("never");
    c = std::move(b);
    EXPECT_EQ(c.find("abbc").value(), (Match{1, 3}));
}

TEST(RegexThreads, ConcurrentSearchesOfOneExpressionAgree) {
    const Regex re = compiled("(?i)\\b\\w+ing\\b");
    std::string subject;
    for (int i = 0; i < 2000; ++i) subject += "Running and jumping, sing\xc3\xa9 ring ";
    const auto expected = re.find_all(subject).value();
    ASSERT_EQ(expected.size(), 2000u * 3);
    std::vector<std::thread> threads;
    std::vector<char> same(8, 0);  // not vector<bool>: threads write neighbouring elements
    for (std::size_t t = 0; t < same.size(); ++t) {
        threads.emplace_back([&, t] {
            bool ok = true;
            for (int round = 0; round < 20; ++round) ok = ok && re.find_all(subject) == expected;
            same[t] = ok;
        });
    }
    for (auto& th : threads) th.join();
    for (char ok : same) EXPECT_TRUE(ok);
}

}  // namespace
