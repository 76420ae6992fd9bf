// The budget of one whole search (also where machine code runs out of its stack, and the starts the
// engine's start-up optimizations spare it), the walk of find_all over text that is not all UTF-8 (and
// \G at its barriers), and matching over raw bytes; each with machine code and with the interpreter.
#include "tessik_core/regex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tessik_core::regex::Match;
using tessik_core::regex::Options;
using tessik_core::regex::Regex;
using tessik_core::regex::Subject;
namespace error = tessik_core::error;

class RegexBoth : public testing::TestWithParam<bool> {
protected:
    Regex compiled(std::string_view pattern, Options options = {}) const {
        options.jit = GetParam();
        auto re = Regex::compile(pattern, options);
        EXPECT_TRUE(re.has_value()) << pattern;
        return std::move(*re);
    }
};

INSTANTIATE_TEST_SUITE_P(Jit, RegexBoth, testing::Bool(),
                         [](const auto& info) { return info.param ? "Jit" : "Interpreter"; });

std::string repeated(std::string_view fragment, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += fragment;
    return out;
}

template <typename T>
bool timed_out(const std::expected<T, tessik_core::TessikError>& r) {
    return !r.has_value() && std::holds_alternative<error::Timeout>(r.error());
}

// Every start position backtracks over the rest of the subject: no single one comes near the step
// limit, but together they would run for minutes. The search as a whole is refused.
TEST_P(RegexBoth, AQuadraticSearchIsRefusedNotAnsweredNoMatch) {
    const std::string hostile = repeated("onx=", 25'000);
    const Regex re = compiled(R"((?i)\bon\w+\s*=\s*['"]?[^'"]*(?:alert|confirm|prompt|eval|document|window))");
    EXPECT_TRUE(timed_out(re.is_match(hostile)));
    EXPECT_TRUE(timed_out(re.find(hostile)));
    EXPECT_TRUE(timed_out(re.captures(hostile)));
    EXPECT_TRUE(timed_out(re.find_all(hostile)));
    EXPECT_TRUE(timed_out(re.find(hostile, 40'000)));

    // The same expression on subjects as long, that it settles in linear time, still answers.
    std::string benign = repeated("on the way ", 9'000) + "onclick='x' onload=alert(1)";
    EXPECT_EQ(re.find(benign).value(), (Match{benign.size() - 15, benign.size() - 3}));
    EXPECT_EQ(re.find_all(benign)->size(), 1u);
    EXPECT_EQ(re.find(repeated("on the way ", 9'000)).value(), std::nullopt);
}

// One start position that needs many steps, among many that need few, is answered: the budget is
// the whole search's, not an even share of it for each start.
TEST_P(RegexBoth, OneCostlyStartAmongManyIsAnswered) {
    const Regex re = compiled("x[^y]*(?:z|w)");
    for (const std::size_t run : {1'500u, 100'000u}) {
        const std::string line = std::string("x").append(run, 'a');  // one start, backtracking over the whole run
        for (const std::string& subject : {line, std::string(100'000, '-') + line, line + std::string(100'000, '-')}) {
            EXPECT_EQ(re.find(subject).value(), std::nullopt) << run;
            EXPECT_EQ(re.find_all(subject).value(), std::vector<Match>{}) << run;
        }
        EXPECT_EQ(re.find(line + "w").value(), (Match{0, run + 2})) << run;
    }
}

// The budget is `match_limit` steps, or `steps_per_byte` for each byte of a longer subject, and one
// walk of find_all shares it among all its searches.
TEST_P(RegexBoth, TheBudgetIsTheWholeSearchs) {
    const std::string line = std::string("x").append(1'500, 'a');
    EXPECT_TRUE(timed_out(compiled("x[^y]*(?:z|w)", Options{.match_limit = 2'000, .steps_per_byte = 1}).find(line)));
    EXPECT_EQ(compiled("x[^y]*(?:z|w)", Options{.match_limit = 2'000, .steps_per_byte = 20}).find(line).value(),
              std::nullopt);

    std::string segments;  // each match takes a step or more for each of its bytes
    for (int i = 0; i < 20; ++i) segments += "x" + std::string(300, 'a') + "z ";
    const Options small{.match_limit = 10'000, .steps_per_byte = 0};
    const Regex lazy = compiled("x(?:a|b)*?z", small);
    EXPECT_EQ(lazy.find(segments).value(), (Match{0, 302}));
    EXPECT_EQ(lazy.find(segments, 19 * 303).value(), (Match{19 * 303, 19 * 303 + 302}));
    EXPECT_TRUE(timed_out(lazy.find_all(segments)));
    EXPECT_EQ(compiled("x(?:a|b)*?z", Options{.match_limit = 100'000}).find_all(segments)->size(), 20u);
}

// An item is charged for the bytes it reads, not one step however far it runs: each of these reads
// the rest of the run of `a` from every start, and each is refused, where an ordinary search of the
// same subject answers.
TEST_P(RegexBoth, AnItemPaysForTheBytesItReads) {
    const std::string run(200'000, 'a');
    for (const std::string_view pattern : {"(?=a*+b)", "a{0,65535}[bc]", "a*[bc]"}) {
        const Regex re = compiled(pattern);
        EXPECT_TRUE(timed_out(re.find(run))) << pattern;
        EXPECT_TRUE(timed_out(re.find_all(run))) << pattern;
    }
    EXPECT_EQ(compiled("a*b").find(run).value(), std::nullopt);
    EXPECT_EQ(compiled("a*[bc]").find(run + "c").value(), (Match{0, run.size() + 1}));

    // One start and a handful of items, over 10,000 bytes: the bytes are what the budget counts.
    const std::string line(10'000, 'a');
    EXPECT_TRUE(timed_out(compiled("^(?=a*+b)", Options{.match_limit = 9'000, .steps_per_byte = 0}).find(line)));
    EXPECT_EQ(compiled("^(?=a*+b)", Options{.match_limit = 11'000, .steps_per_byte = 0}).find(line).value(), std::nullopt);
}

// The code unit that every match needs is looked for ahead of the starts at every length (the
// engine's own look stops at 500 KB with machine code and at 5 MB without): where it is missing, an
// ordinary long page is answered, though each start would read the rest of the page.
TEST_P(RegexBoth, ARequiredCodeUnitIsSoughtAtEveryLength) {
    const std::string line = "<li><a href=\"https://example.org/api/fs.html#fs_access\">Note: see fs.access()</a></li>\n";
    const std::string page = repeated(line, 8'000);  // 700 KB, no '@' and no 'z' in either case
    const std::size_t first = page.find("://");
    const std::string credential = "https://admin:hunter22@intranet\n";
    struct Case {
        std::string_view pattern;
        std::string subject;
        std::optional<Match> expected;
    };
    const Case cases[] = {
        {"://.+:([^@]{3,})@", page, std::nullopt},
        {"://[^:]+:[^@]+@", page, std::nullopt},
        {"://.+:([^@]{3,})@", repeated(line, 70'000), std::nullopt},  // 6 MB
        {"://.+:([^@]{3,})@", credential + page, Match{5, 23}},
        {"a@\\K(?:b|c)", "xa@b" + page, Match{3, 4}},  // the '@' before \K still counts
        {"^(?:a|b)*c", std::string(2'000'000, 'a'), std::nullopt},
        // A letter is sought in both cases: the engine takes a class of its two cases, or a letter after
        // a (?i) anywhere, caselessly.
        {"://.+:([^@]{3,})Z", page, std::nullopt},
        {"://.+:([^@]{3,})[zZ]", page + "z", Match{first, page.size() + 1}},
        {"(?i)://.+:([^@]{3,})Z", page + "z", Match{first, page.size() + 1}},
        {"(?i)://.+:(?-i)([^@]{3,})Z", page, std::nullopt},
        {"(?i)://.+:(?-i)([^@]{3,})Z", page + "Z", Match{first, page.size() + 1}},
    };
    for (const auto& c : cases) {
        const Regex re = compiled(c.pattern);
        const auto found = re.find(c.subject);
        ASSERT_TRUE(found.has_value()) << c.pattern << " on " << c.subject.size() << " bytes";
        EXPECT_EQ(*found, c.expected) << c.pattern << " on " << c.subject.size() << " bytes";
    }
    // Past the last '@', no start is tried.
    EXPECT_EQ(compiled("://.+:([^@]{3,})@").find_all(credential + page).value(), (std::vector<Match>{{5, 23}}));
}

// The engine's start-up optimizations pass over the starts where no match can begin without trying
// them, so without a step: where every item is of a kind known right with them they are kept, and a
// search of 100,000 such starts answers within 10,000 steps; without them every start costs a step.
TEST_P(RegexBoth, StartUpOptimizationsOnlyWhereKnownRight) {
    const std::string subject = std::string(100'000, 'q') + "z";  // the 'z' every match needs, at the end
    const Options small{.match_limit = 10'000, .steps_per_byte = 0};
    const std::pair<std::string_view, bool> cases[] = {
        {"(?:ab)?xyz", true},
        {"(?:ab)??xyz", true},
        {"(?:ab){0,1}xyz", true},
        {"(?:ab)*?xyz", true},
        {"(?:ab){0}xyz", false},
        {"(?:ab){0,0}?xyz", false},
        {"(?:(a)\\1)?xyz", false},  // a back reference
        {"(?:ab)?x\\Kyz", false},
    };
    for (const auto& [pattern, kept] : cases) {
        const auto found = compiled(pattern, small).find(subject);
        if (kept) {
            ASSERT_TRUE(found.has_value()) << pattern;
            EXPECT_EQ(*found, std::nullopt) << pattern;
        } else {
            EXPECT_TRUE(timed_out(found)) << pattern;
        }
    }
}

// Where the interpreter would seek a pattern's last letter in both cases ahead of every start, a
// long subject is searched start by start instead; what it finds stays the same.
TEST_P(RegexBoth, CaselessLastLetterOverALongSubject) {
    const Regex re = compiled(R"((?i)<!ENTITY\s+%\s+\w+\s+SYSTEM)", Options{.subject = Subject::Bytes});
    const std::string tags = repeated("<img ", 320'000);
    EXPECT_EQ(re.find(tags).value(), std::nullopt);
    const std::string attack = tags + "<!entity % x system";
    EXPECT_EQ(re.find(attack).value(), (Match{tags.size(), attack.size()}));
    EXPECT_EQ(re.find_all(attack).value(), (std::vector<Match>{{tags.size(), attack.size()}}));
}

// What find_all reports equals what successive calls of find report, which leave the subject's
// UTF-8 to the engine; find_all checks it once and matches stretch by stretch.
TEST_P(RegexBoth, FindAllOverInvalidUtf8AgreesWithFind) {
    struct Case {
        std::string_view pattern;
        std::string_view subject;
        std::vector<Match> expected;
    };
    const Case cases[] = {
        {"\\bab\\b", std::string_view("\xff" "ab\xff" "ab" "\xc3", 7), {{1, 3}, {4, 6}}},  // edges are word ends
        {"^ab", std::string_view("ab\xff" "ab", 5), {{0, 2}}},       // no line start after a bad byte
        {"(?m)^ab", std::string_view("\xff" "ab\nab", 6), {{4, 6}}},
        {"ab$", std::string_view("ab\xff" "ab", 5), {{3, 5}}},       // nor a line end before one
        {"a.c", std::string_view("a\xff" "c abc a\xc3\xa9" "c", 11), {{4, 7}}},
        {"\\w+", std::string_view("caf\xc3\xa9\xe2\x82" "x\xed\xa0\x80" "y\xf4\x90\x80\x80" "z", 18),
         {{0, 5}, {7, 8}, {11, 12}, {16, 17}}},                       // cut, surrogate, beyond U+10FFFF
        {"[^a]+", std::string_view("\xc0\xaf" "b\xf0\x9f\x98\x80" "a", 8), {{2, 7}}},  // overlong, emoji
        {"\\d{2}", "no invalid bytes 12 34 5", {{17, 19}, {20, 22}}},
        // A leading .* makes the engine start only at line starts, which an invalid byte is not.
        {".*x", std::string_view("\xff" "x", 2), {{1, 2}}},
        {"(?i).*?x", std::string_view("\xff" "x", 2), {{1, 2}}},
        {"(?s).*b|x", std::string_view("a\xff" "ab\xff" "x", 6), {{2, 4}, {5, 6}}},
    };
    for (const auto& c : cases) {
        const Regex re = compiled(c.pattern);
        EXPECT_EQ(re.find_all(c.subject).value(), c.expected) << c.pattern;
        std::vector<Match> stepped;
        for (std::size_t pos = 0; auto m = re.find(c.subject, pos).value();) {
            stepped.push_back(*m);
            pos = m->end;
        }
        EXPECT_EQ(stepped, c.expected) << c.pattern;
    }
}

// An empty match may begin at the first of a run of bytes that are not UTF-8, but not where that byte
// is a continuation byte: from whatever offset the search starts.
TEST_P(RegexBoth, NoEmptyMatchBeginsAtAStrayContinuationByte) {
    struct Case {
        std::string_view pattern;
        std::string_view subject;
        std::vector<Match> all;
        std::vector<std::optional<Match>> from;  // find from each offset, 0 to the subject's size
    };
    const Match end{3, 3};
    const Case cases[] = {
        {"\\z", std::string_view("a\x80" "b", 3), {end}, {end, end, end, end}},
        {"(?<=a)", std::string_view("a\x80" "b", 3), {}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"\\z", std::string_view("a\xff" "b", 3), {{1, 1}, end}, {Match{1, 1}, Match{1, 1}, end, end}},
        {"(?!.)", std::string_view("\xc3\x80\x80" "b", 4), {{4, 4}}, {Match{4, 4}, Match{4, 4}, Match{4, 4}, Match{4, 4}, Match{4, 4}}},
        // At the subject's end after invalid bytes, and inside a run of them (where nothing begins).
        {"$", std::string_view("\xff", 1), {{1, 1}}, {Match{1, 1}, Match{1, 1}}},
        {"\\z", std::string_view("b\xbf", 2), {{2, 2}}, {Match{2, 2}, Match{2, 2}, Match{2, 2}}},
        {"\\z", std::string_view("a\xff\xfe", 3), {{1, 1}, end}, {Match{1, 1}, Match{1, 1}, end, end}},
        {"(?<!x)", std::string_view("\xff\xfe", 2), {{0, 0}, {2, 2}}, {Match{0, 0}, Match{2, 2}, Match{2, 2}}},
    };
    for (const auto& c : cases) {
        const Regex re = compiled(c.pattern);
        EXPECT_EQ(re.find_all(c.subject).value(), c.all) << c.pattern;
        std::vector<std::optional<Match>> from;
        for (std::size_t pos = 0; pos <= c.subject.size(); ++pos) from.push_back(re.find(c.subject, pos).value());
        EXPECT_EQ(from, c.from) << c.pattern;
    }
}

// A match that begins before a stray continuation byte is kept though \K moves its start to the
// stretch's end: only an empty match that would begin at that byte is dropped.
TEST_P(RegexBoth, AMatchThatKMovesToAStretchsEndIsKept) {
    struct Case {
        std::string_view pattern;
        std::string_view subject;
        Match expected;
    };
    const Case cases[] = {
        {".\\K", std::string_view("a\x80", 2), Match{1, 1}},
        {"[[:^digit:]]\\K", std::string_view("\x7f\x80", 2), Match{1, 1}},
        {"\\S\\K", std::string_view("U\xa0", 2), Match{1, 1}},
        {"ab\\K", std::string_view("xab\x80\x80", 5), Match{3, 3}},
    };
    for (const auto& c : cases) {
        const Regex re = compiled(c.pattern);
        EXPECT_EQ(re.find(c.subject).value(), c.expected) << c.pattern;
        EXPECT_EQ(re.is_match(c.subject).value(), true) << c.pattern;
        EXPECT_EQ(re.find_all(c.subject).value(), std::vector<Match>{c.expected}) << c.pattern;
    }
}

// \A holds only at the subject's start, never where a stretch begins after invalid bytes.
TEST_P(RegexBoth, AHoldsOnlyAtTheSubjectsStart) {
    EXPECT_EQ(compiled("\\Aa").find(std::string_view("\xff" "a", 2)).value(), std::nullopt);
    EXPECT_EQ(compiled("\\Aadmin").is_match(std::string_view("\xff" "admin", 6)).value(), false);
    EXPECT_EQ(compiled("\\A").find_all(std::string_view("\xff", 1)).value(), (std::vector<Match>{{0, 0}}));
    EXPECT_EQ(compiled("(?<=\\A)a|(?<!\\A)b").find_all(std::string_view("a\xff" "ab", 4)).value(),
              (std::vector<Match>{{0, 1}, {3, 4}}));
    EXPECT_EQ(compiled("\\Aab").find("ab").value(), (Match{0, 2}));
    EXPECT_EQ(compiled("\\Ab").find("ab", 1).value(), std::nullopt);
    // A search that starts past offset 0, before any barrier, still sees the subject's start behind it.
    EXPECT_EQ(compiled("(?<=\\Aa)b").find("ab", 1).value(), (Match{1, 2}));
    EXPECT_EQ(compiled("(?<=\\Aa)b").find(std::string_view("ab\xff" "ab", 5), 1).value(), (Match{1, 2}));
}

// \G holds where the search begins: the start given to find, or for find_all where the last match
// ended. Past a barrier of invalid bytes the same search goes on, and \G holds no more.
TEST_P(RegexBoth, GHoldsOnlyWhereTheSearchBegins) {
    const std::string_view barrier("b\xff" "a", 3);
    EXPECT_EQ(compiled("\\Ga").find(barrier).value(), std::nullopt);
    EXPECT_EQ(compiled("\\Ga").find(barrier, 2).value(), (Match{2, 3}));
    EXPECT_EQ(compiled("(?<=\\G)a|x").find(barrier).value(), std::nullopt);
    EXPECT_EQ(compiled("\\Ga|b").find_all(barrier).value(), (std::vector<Match>{{0, 1}}));
    EXPECT_EQ(compiled("\\Ga|b").find_all(std::string_view("ba\xff" "a", 4)).value(), (std::vector<Match>{{0, 1}, {1, 2}}));
    EXPECT_EQ(compiled("\\G\\w+").find_all(std::string_view("ab \xff" "cd", 6)).value(), (std::vector<Match>{{0, 2}}));
    EXPECT_EQ(compiled("\\G\\w+").find_all(std::string_view("ab\xff" "cd", 5)).value(), (std::vector<Match>{{0, 2}}));
    EXPECT_EQ(compiled("\\G(?:ab)").find_all(std::string_view("abab\xff" "ab", 7)).value(),
              (std::vector<Match>{{0, 2}, {2, 4}}));
    // A start inside a character or among invalid bytes is no place a match begins: \G holds nowhere.
    EXPECT_EQ(compiled("\\G.").find("\xc3\xa9" "a", 1).value(), std::nullopt);
    EXPECT_EQ(compiled("\\G.").find(std::string_view("\xff\xfe" "a", 3), 1).value(), std::nullopt);
    // Over valid text nothing changes.
    EXPECT_EQ(compiled("\\Gab").find_all("ababxab").value(), (std::vector<Match>{{0, 2}, {2, 4}}));
    EXPECT_EQ(compiled("\\Gb").find("abab", 1).value(), (Match{1, 2}));
}

// Where machine code would run out of its stack, the interpreter takes the search over with what is
// left of its budget: both forms answer, and a budget too small for the search is still a time-out.
TEST_P(RegexBoth, ADeepSearchIsAnsweredAsWithoutMachineCode) {
    const auto answer = [](const auto& r) { return r ? std::string() : error::message_of(r.error()); };
    const std::string quoted = std::string("\"").append(60'000, 'x').append("\"");
    const Regex string_literal = compiled(R"("(?:[^"\\]|\\.)*")");
    const auto one = string_literal.find(quoted);
    EXPECT_TRUE(one.has_value()) << answer(one);
    if (one) {
        EXPECT_EQ(*one, (Match{0, 60'002}));
    }
    const auto two = string_literal.find_all(quoted + " " + quoted);
    EXPECT_TRUE(two.has_value()) << answer(two);
    if (two) {
        EXPECT_EQ(*two, (std::vector<Match>{{0, 60'002}, {60'003, 120'005}}));
    }

    const std::string letters = repeated("ab", 50'000) + "c";
    const Regex alternation = compiled("(a|b)*c");
    const auto found = alternation.find(letters);
    EXPECT_TRUE(found.has_value()) << answer(found);
    if (found) {
        EXPECT_EQ(*found, (Match{0, 100'001}));
    }
    const auto groups = alternation.captures(letters);
    EXPECT_TRUE(groups.has_value() && groups->has_value()) << answer(groups);
    if (groups && *groups) {
        EXPECT_EQ((**groups)[1], (Match{99'999, 100'000}));
    }
    const auto short_of_steps = compiled("(a|b)*c", Options{.match_limit = 200'000, .steps_per_byte = 1}).find(letters);
    EXPECT_TRUE(timed_out(short_of_steps));
    EXPECT_EQ(answer(short_of_steps), "match limit exceeded");
}

TEST_P(RegexBoth, FindAllWalksEveryStretchOfALongSubject) {
    std::string subject;
    for (int i = 0; i < 3'000; ++i) subject += (i % 3 == 0 ? "4111 \xff" : "4111 ");
    const Regex re = compiled("\\b\\d{4}\\b");
    const auto found = re.find_all(subject).value();
    ASSERT_EQ(found.size(), 3'000u);
    EXPECT_EQ(found.back().text(subject), "4111");
    EXPECT_EQ(found[1].start, 6u);
}

// Over bytes nothing stops a match: every byte is a character, and classes and case are ASCII.
TEST_P(RegexBoth, BytesSubjectsLetEveryByteIntoAMatch) {
    const Options bytes{.subject = Subject::Bytes};
    struct Case {
        std::string_view pattern;
        std::string_view subject;
        std::optional<Match> expected;
    };
    const Case cases[] = {
        {"a.*b", std::string_view("a\xff\xfe" "b", 4), Match{0, 4}},
        {"<[^>]*>", std::string_view("<x \xff y>", 7), Match{0, 7}},
        {"a.b", std::string_view("a\xc3\xa9" "b", 4), std::nullopt},  // é is two characters here
        {"a..b", std::string_view("a\xc3\xa9" "b", 4), Match{0, 4}},
        {"\\d+", "n\xd9\xa3\xd9\xa4" "7", Match{5, 6}},                 // ASCII digits only
        {"\\s", "a\xe2\x80\x83z z", Match{5, 6}},                       // no em space
        {"(?i)script", "SCRIPT", Match{0, 6}},
        {"(?i)\xc3\xa9", "\xc3\x89", std::nullopt},                     // no Unicode folding
        {"a$", "a\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compiled(c.pattern, bytes).find(c.subject).value(), c.expected) << c.pattern;
    }
    EXPECT_EQ(compiled("", bytes).find_all("\xc3\xa9").value(), (std::vector<Match>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(compiled("a.*b", bytes).find_all(std::string_view("a\xff" "b a\x80" "b", 7)).value(),
              (std::vector<Match>{{0, 7}}));
}

}  // namespace
