#include "tessik_core/regex.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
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

// The error a call returned; a call that answered fails the test.
template <typename T>
TessikError error_of(const std::expected<T, TessikError>& result) {
    if (result) {
        ADD_FAILURE() << "answered where an error was due";
        return error::Internal{"answered"};
    }
    return result.error();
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

// Machine code runs only a pattern whose every item is of a kind known right: literals, escapes,
// classes, the dot, ^ $ \b \B \z \Z, groups that capture, do not capture or are named once, lookaround,
// alternation, repeats, and (?i), (?m), (?s). Everything else runs in the interpreter, as does a
// look-alike the engine's parse does not list as one of these.
TEST(RegexCompile, OnlyKindsKnownRightRunAsMachineCode) {
    if (!compiled("a").machine_code()) GTEST_SKIP() << "no machine code on this platform";
    const std::pair<std::string_view, bool> cases[] = {
        // Known right.
        {"abc", true},
        {"\xc3\xa9t\xc3\xa9+", true},
        {"a.b*c+?d?e{2}f{2,}g{2,3}?", true},
        {"a*+\\d++[a-z]?+", true},  // possessive repeats of single items
        {"\\.\\\\\\x{e9}\\x41\\n\\t\\0\\o{101}\\cA\\-", true},
        {"\\d\\D\\w\\W\\s\\S\\h\\H\\v\\V\\p{L}\\P{Lu}\\pN", true},
        {"^\\bab\\B$|\\z|\\Z", true},
        {"(?m)^a$", true},
        {"[a-z\\d_\\p{L}\\]-][^\\s'\"]{10,}[]a]", true},
        {"[[:graph:]][^[:print:]]+[[:^alpha:]]", true},  // a POSIX class alone in its class
        {"[[:alnum:]]", true},  // each POSIX class name
        {"[[:alpha:]]", true},
        {"[[:ascii:]]", true},
        {"[[:blank:]]", true},
        {"[[:cntrl:]]", true},
        {"[[:digit:]]", true},
        {"[[:graph:]]", true},
        {"[[:lower:]]", true},
        {"[[:print:]]", true},
        {"[[:punct:]]", true},
        {"[[:space:]]", true},
        {"[[:upper:]]", true},
        {"[[:word:]]", true},
        {"[[:xdigit:]]", true},
        {"(a)(?:b|c)*(?<n>d)(?'m'e)(?P<o>f)+?", true},
        {"(?=a)(?!b)(?<=c)(?<!d)", true},
        {"(?i)a(?-i)b(?i:c)(?^)d(?s).(?m-i:e)", true},
        {"a\\Q(?R)(*THEN)\\E", true},  // quoted
        {"\\(?R", true},
        {"[:=]", true},  // no POSIX class
        {"[\\[:]", true},
        {"(a)\\*+", true},  // an escaped star
        {"(a)*(b)+c", true},
        {"(?:a|(?=x)){0}b", true},  // machine code, though without the start-up optimizations
        // The interpreter's.
        {"(a)\\1", false},
        {"(a)\\g1", false},
        {"(a)\\g{-1}", false},
        {"(?<n>a)\\k<n>", false},
        {"(?P<n>b)(?P=n)", false},
        {"(?|(a)|(b))", false},
        {"(?>a)", false},
        {"(a)(?>b)++", false},
        {"(?:ab)*+(c)", false},  // a possessive group
        {"(\\d)*+;", false},
        {"(?:x(a)|b){0,2}+", false},
        {"a(?R)?b", false},
        {"a(?0)?b", false},
        {"(a(?1)?b)", false},
        {"(?+1)(a)", false},
        {"(?<n>a)(?&n)", false},
        {"(?P<n>a)(?P>n)", false},
        {"(a)\\g<1>", false},
        {"(?(DEFINE)(?<n>a))b(?&n)", false},
        {"(?>a(*THEN)b|c)", false},
        {"a(*SKIP)b", false},
        {"a(*COMMIT)b", false},
        {"(*:m)a", false},
        {"(*ACCEPT)a", false},
        {"(*pla:a)", false},
        {"(?(1)a|b)(a)", false},
        {"(?(R)a|b)", false},
        {"(?(?=a)a|b)", false},
        {"a\\Kb", false},
        {"\\Ga", false},
        {"\\Aa", false},
        {"a\\C", false},
        {"\\X", false},
        {"\\R", false},
        {"\\N", false},
        {"(?C1)a", false},
        {"a(?C1)bc", false},  // an explicit callout is no item of its own
        {"(a)(?C2)\\1", false},
        {"(?#comment)a", false},
        {"(?x)a b", false},
        {"(?U)a*", false},
        {"(?n)(a)", false},
        {"(?*a)", false},
        {"[[:graph:]\\s]+", false},  // a POSIX class beside other items, over UTF-8
        {"[^[:graph:][:space:]]", false},
        {"[[:print:]\\x{f6f6}]", false},
        {"[a[:alpha:]]", false},
        {"[]a[:digit:]]", false},
        {"[[:<:]]a", false},
        {"(?J)(?:(?<N>a)|(?<N>b))", false},  // a name two groups bear
        {"(*UTF)a", false},                  // the pattern's own settings
        {"(*UCP)a", false},
        {"(*CR)a", false},
        {"(*NO_START_OPT)a", false},
        {"(*NOTEMPTY)a", false},
        // Patterns that crash PCRE2 10.42's machine code.
        {"(?|(.?(\\1|))|(?>())){2}y", false},
        {"(?|(.?(.\\1|))|(?>(K))){2}y", false},
        {"(?|(\\w?(x|\\w\\1|))|(?>([A-Z]))()){2}y", false},
    };
    for (const auto& [pattern, machine_code] : cases) EXPECT_EQ(compiled(pattern).machine_code(), machine_code) << pattern;
    // Over bytes a POSIX class beside other items is right in machine code too.
    for (const std::string_view pattern : {"[[:graph:]\\s]+", "[^[:graph:][:space:]]", "[a[:alpha:]]"}) {
        EXPECT_TRUE(compiled(pattern, Options{.subject = tessik_core::regex::Subject::Bytes}).machine_code()) << pattern;
    }
    EXPECT_FALSE(compiled("a", Options{.jit = false}).machine_code());
}

// Patterns whose search crashed PCRE2 10.42's machine code: each runs in a child process, so a crash
// fails this test alone, and every call answers as the interpreter does, with machine code asked for
// or not.
TEST(RegexCompile, PatternsThatCrashedMachineCodeAnswerAsTheInterpreter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        std::string_view pattern;
        std::string_view subject;
        Match expected;
    };
    const Case cases[] = {
        {"(?|(.?(\\1|))|(?>())){2}y", "y", Match{0, 1}},
        {"(?|(.?(.\\1|))|(?>(K))){2}y", "aKby", Match{1, 4}},
        {"(?|(\\w?(x|\\w\\1|))|(?>([A-Z]))()){2}y", "aKby", Match{1, 4}},
    };
    for (const auto& c : cases) {
        for (const bool jit : {true, false}) {
            const auto answers = [&] {
                auto re = Regex::compile(c.pattern, Options{.jit = jit});
                if (!re) return false;
                const auto found = re->find(c.subject);
                const auto groups = re->captures(c.subject);
                const auto any = re->is_match(c.subject);
                const auto every = re->find_all(c.subject);
                return found && *found == c.expected && groups && *groups && (**groups)[0] == c.expected && any && *any &&
                       every && !every->empty() && every->front() == c.expected;
            };
            EXPECT_EXIT(std::exit(answers() ? 0 : 1), testing::ExitedWithCode(0), "") << c.pattern << ", jit " << jit;
        }
    }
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
// characters compiles, one of 8,191 is too large. A pattern the engine is handed behind an empty group
// is refused a little sooner, with the offset in the pattern as written (its end, here).
TEST(RegexCompile, TheSizeLimit) {
    EXPECT_TRUE(Regex::compile(std::string(8'190, 'a')).has_value());
    for (const auto subject : {tessik_core::regex::Subject::Utf8, tessik_core::regex::Subject::Bytes}) {
        auto re = Regex::compile(std::string(8'191, 'a'), Options{.subject = subject});
        ASSERT_FALSE(re.has_value());
        const auto* e = std::get_if<error::Pattern>(&re.error());
        ASSERT_NE(e, nullptr);
        EXPECT_THAT(e->message, testing::HasSubstr("regular expression is too large"));
    }
    EXPECT_TRUE(Regex::compile("(?:^|x){0}" + std::string(8'183, 'a')).has_value());
    auto behind = Regex::compile("(?:x|^){0}" + std::string(8'183, 'a'));
    ASSERT_FALSE(behind.has_value());
    const auto* e = std::get_if<error::Pattern>(&behind.error());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->message, "regular expression is too large at offset 8193");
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

// Every call (find, captures, find_all, is_match) on `subject` fails with a `Kind` that says `message`.
template <typename Kind>
void expect_every_call_refused(const Regex& re, std::string_view subject, std::string_view message) {
    for (const TessikError& e : {error_of(re.find(subject)), error_of(re.captures(subject)), error_of(re.find_all(subject)),
                                 error_of(re.is_match(subject))}) {
        const auto* refused = std::get_if<Kind>(&e);
        ASSERT_NE(refused, nullptr) << re.pattern();
        EXPECT_EQ(refused->message, message) << re.pattern();
    }
}

// The engine's own failure, which it has no message for, is said in words.
TEST(RegexLimits, TheEnginesInternalFailureIsSaidInWords) {
    for (const bool jit : {true, false}) {
        expect_every_call_refused<error::Internal>(
            compiled("(?1)(?=((*ACCEPT)))", Options{.jit = jit}), "",
            "the engine failed inside itself and gave no answer: an (*ACCEPT) it could not carry through (internal code -999)");
    }
}

// A recursion that loops at one place is an error wherever a search reaches it, whatever the subject
// holds: a code unit that every match needs (the '}' here) is no reason to try no start.
TEST(RegexLimits, ARecursionThatLoopsIsAnErrorWhateverTheSubjectHolds) {
    for (const bool jit : {true, false}) {
        for (const std::string_view subject : {"a}", "ab", ""}) {
            expect_every_call_refused<error::Pattern>(compiled("((?1))}", Options{.jit = jit}), subject,
                                                      "nested recursion at the same subject position");
        }
        EXPECT_EQ(compiled("x((?1))}", Options{.jit = jit}).find("ab").value(), std::nullopt);  // no start reaches it
        expect_every_call_refused<error::Pattern>(compiled("x((?1))}", Options{.jit = jit}), "xab",
                                                  "nested recursion at the same subject position");
    }
}

// A match is half open: one that \K inside a lookahead leaves starting after its end is refused,
// never returned as a match.
TEST(RegexFind, AMatchThatStartsAfterItsEndIsRefused) {
    for (const bool jit : {true, false}) {
        const Regex re = compiled("(\\K)(?=[:](?R))*", Options{.jit = jit});
        expect_every_call_refused<error::Pattern>(
            re, ":", "the match would start at offset 1, after its end at offset 0 (\\K in a lookahead moved its start)");
        // After a barrier the offsets are the subject's, not the stretch's.
        const TessikError past_barrier = error_of(re.find(std::string_view("\xff:", 2), 1));
        ASSERT_NE(std::get_if<error::Pattern>(&past_barrier), nullptr);
        EXPECT_EQ(std::get<error::Pattern>(past_barrier).message,
                  "the match would start at offset 2, after its end at offset 1 (\\K in a lookahead moved its start)");
        EXPECT_EQ(re.find("").value(), (Match{0, 0}));
    }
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

// A pattern that sets its own newline: the dot, ^ and $ under (?m), and \Z take it for the line feed;
// $ alone still matches only at the very end. Both forms.
TEST(RegexFind, APatternsOwnNewline) {
    const FindCase cases[] = {
        {"(*ANYCRLF)(?m)^\\n", "\r\n", Match{1, 2}},  // a line starts between CR and LF
        {"(*ANY)(?m)^(\\n)", "\r\n", Match{1, 2}},
        {"(*CR)a.b", "a\rb", std::nullopt},
        {"(*CR)a.b", "a\nb", Match{0, 3}},
        {"(*CR)(?m)a$", "a\rb", Match{0, 1}},
        {"(*CRLF)a$", "a\r\n", std::nullopt},
        {"(*CRLF)a\\Z", "a\r\n", Match{0, 1}},
        {"(*NUL).", "\n", Match{0, 1}},
    };
    for (const bool jit : {true, false}) expect_finds(cases, Options{.jit = jit});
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
