/*
 * Checks an Aho-Corasick matcher in two ways: against match lists written by hand for small
 * inputs, and against Oracle, a plain scan, for random and very large ones. A match reads as
 * pattern index, start, end, with the end exclusive. Patterns go through `built`, then the same
 * haystack is searched both for standard matches, which resume after each hit, and for overlapping
 * ones. Further tests pin the number of states, the errors of a refused build and the table that
 * the first search makes and copies share.
 */
#include "tessik_core/aho_corasick.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>

namespace {

using tessik_core::aho_corasick::AhoCorasick;
using tessik_core::aho_corasick::Bytes;
using tessik_core::aho_corasick::Match;
using tessik_core::aho_corasick::Options;
namespace error = tessik_core::error;

using namespace std::string_view_literals;

AhoCorasick built(std::vector<std::string_view> patterns, Options options = {}) {
    auto ac = AhoCorasick::build(patterns, options);
    EXPECT_TRUE(ac.has_value());
    return std::move(*ac);
}

// In "ushers" both "she" (1 to 4) and "he" (2 to 4) end at 4, and the longer is listed first. The
// standard search then resumes at 4, so "hers", which starts at 2, shows up in the overlapping
// list alone.
TEST(AhoCorasickSearch, StandardVersusOverlapping) {
    struct Case {
        std::vector<std::string_view> patterns;
        std::string_view haystack;
        std::vector<Match> standard;
        std::vector<Match> overlapping;
    };
    const Case cases[] = {
        // Standard reports what the automaton reaches first, not the leftmost or longest match.
        {{"b", "abc", "abcd"}, "abcd", {{0, 1, 2}}, {{0, 1, 2}, {1, 0, 3}, {2, 0, 4}}},
        {{"abcd", "bc"}, "abcd", {{1, 1, 3}}, {{1, 1, 3}, {0, 0, 4}}},
        // Shared prefixes and suffixes: at one end the longer match comes first.
        {{"he", "she", "his", "hers"}, "ushers", {{1, 1, 4}}, {{1, 1, 4}, {0, 2, 4}, {3, 2, 6}}},
        // Standard resumes after a match; overlapping sees every occurrence.
        {{"aa"}, "aaaaa", {{0, 0, 2}, {0, 2, 4}}, {{0, 0, 2}, {0, 1, 3}, {0, 2, 4}, {0, 3, 5}}},
        {{"ab", "b"}, "abab", {{0, 0, 2}, {0, 2, 4}}, {{0, 0, 2}, {1, 1, 2}, {0, 2, 4}, {1, 3, 4}}},
        {{"xyz"}, "xyxyz", {{0, 2, 5}}, {{0, 2, 5}}},  // a failed partial match restarts correctly
        {{"abc"}, "", {}, {}},
        {{"abc"}, "ab", {}, {}},
    };
    for (const auto& c : cases) {
        const AhoCorasick ac = built(c.patterns);
        EXPECT_EQ(ac.find_all(c.haystack), c.standard) << c.haystack;
        EXPECT_EQ(ac.find_overlapping(c.haystack), c.overlapping) << c.haystack;
        // `find` must agree with the first entry of `find_all`, and be empty exactly when that
        // list is.
        EXPECT_EQ(ac.find(c.haystack), c.standard.empty() ? std::nullopt : std::optional(c.standard.front()));
        EXPECT_EQ(ac.is_match(c.haystack), !c.standard.empty());
    }
}

// Equal patterns end in the same state, yet each index must be kept. The standard search reports
// the lowest index, 0, and resumes at 11, so index 2 is seen by the overlapping search alone.
TEST(AhoCorasickSearch, DuplicatePatternsReportEveryIndexWhenOverlapping) {
    const AhoCorasick ac = built({"/bin/sh", "x", "/bin/sh"}, {.ascii_case_insensitive = true});
    EXPECT_EQ(ac.find_overlapping("run /bin/sh"), (std::vector<Match>{{0, 4, 11}, {2, 4, 11}}));
    EXPECT_EQ(ac.find_all("run /bin/sh"), (std::vector<Match>{{0, 4, 11}}));
}

TEST(AhoCorasickSearch, PatternsAndInputMayHoldNul) {
    // The `sv` suffix keeps the full length; converted from a plain literal, each pattern would
    // stop at its first NUL and "\0" would become an empty pattern, which `build` refuses.
    const AhoCorasick ac = built({"\0\x01"sv, "a\0b"sv, "\0"sv});
    const std::string_view hay = "xa\0b\0\x01"sv;
    EXPECT_EQ(ac.find_overlapping(hay), (std::vector<Match>{{2, 2, 3}, {1, 1, 4}, {2, 4, 5}, {0, 4, 6}}));
    const std::vector<std::uint8_t> bytes(hay.begin(), hay.end());
    EXPECT_EQ(ac.find_overlapping(Bytes(bytes)), ac.find_overlapping(hay));
}

TEST(AhoCorasickSearch, CaseFoldingIsAsciiOnly) {
    struct Case {
        std::string_view pattern;
        std::string_view haystack;
        bool folded;  // found with folding
        bool exact;   // found without
    };
    const Case cases[] = {
        {"union select", "x UNION SeLeCt y", true, false},
        {"\x7f" "ELF", "\x7f" "elf", true, false},
        {"4", "id=42", true, true},
        {"Mixed", "mixed", true, false},
        {"\xc3\xa9", "\xc3\x89", false, false},  // é and É differ outside ASCII
        {"\xc0", "\xe0", false, false},          // Latin-1 pair 0x20 apart: exact
        {"@", "`", false, false},                // ASCII non-letters 0x20 apart: exact
        {"[", "{", false, false},
        {"\xe0", "\xe0", true, true},
    };
    for (const auto& c : cases) {
        const std::vector<std::string_view> one{c.pattern};
        // Folding must join the 26 ASCII letter pairs and nothing else. A fold that merely toggled
        // bit 0x20 would also join "@" with "`" and "[" with "{".
        EXPECT_EQ(built(one, {.ascii_case_insensitive = true}).is_match(c.haystack), c.folded) << c.pattern;
        EXPECT_EQ(built(one).is_match(c.haystack), c.exact) << c.pattern;
    }
}

TEST(AhoCorasickSearch, SharedPrefixesShareStates) {
    // The states are the start, a, ab, abc and abd, so five; "ab" adds none because it is a prefix
    // of the others. With folding, "ABC" and "abc" are one path of three states plus the start. A
    // build from no patterns succeeds and finds nothing.
    EXPECT_EQ(built({"abc", "abd", "ab"}).state_count(), 5u);
    EXPECT_EQ(built({"ABC", "abc"}, {.ascii_case_insensitive = true}).state_count(), 4u);
    EXPECT_EQ(built({}).find_overlapping("anything"), std::vector<Match>{});
}

TEST(AhoCorasickBuild, FailuresAreErrors) {
    // The message counts patterns from 0, so the empty second one is "pattern 1".
    auto empty = AhoCorasick::build(std::vector<std::string_view>{"a", ""});
    ASSERT_FALSE(empty.has_value());
    const auto* invalid = std::get_if<error::InvalidArgument>(&empty.error());
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->message, "pattern 1 is empty");

    // Every byte value in use: 256 classes, so the table has room for 2^24 / 256 = 65536 states.
    auto pattern_of = [](std::size_t length) {
        std::string p(length, '\0');
        for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<char>(i % 256);
        return p;
    };
    const std::string fits = pattern_of(65535);  // the start state plus one state per byte
    // One byte more needs 65537 states, one past the limit, so the two lengths pin the boundary
    // from both sides.
    const std::string too_long = pattern_of(65536);
    EXPECT_TRUE(AhoCorasick::build(std::vector<std::string_view>{fits}).has_value());
    auto big = AhoCorasick::build(std::vector<std::string_view>{too_long});
    ASSERT_FALSE(big.has_value());
    EXPECT_NE(std::get_if<error::CapacityExceeded>(&big.error()), nullptr);
}

// A plain scan that states both semantics directly.
struct Oracle {
    // Owns the pattern texts. The tests build views into these strings, so the list must not
    // change while such views are in use.
    std::vector<std::string> patterns;
    bool ci;

    bool ends_at(const std::string& p, std::string_view hay, std::size_t end) const {
        // Must come first: with a pattern longer than `end`, the unsigned `end - p.size()` below
        // would wrap.
        if (p.size() > end) return false;
        // Bytes from 0x80 up fall outside A to Z whether `char` is signed or not, so they stay
        // exact.
        auto fold = [&](char c) { return ci && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        for (std::size_t k = 0; k < p.size(); ++k) {
            if (fold(p[k]) != fold(hay[end - p.size() + k])) return false;
        }
        return true;
    }
    // Matches ending at `end` and starting at or after `from`: longer first, then by index.
    std::vector<Match> at(std::string_view hay, std::size_t end, std::size_t from) const {
        std::vector<Match> out;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            // `ends_at` is tested first because it ensures the pattern is no longer than `end`,
            // which keeps the subtraction from wrapping.
            if (ends_at(patterns[i], hay, end) && end - patterns[i].size() >= from) {
                out.push_back({i, end - patterns[i].size(), end});
            }
        }
        // The matches share one end, so the smaller start is the longer match. The sort has to be
        // stable to keep duplicate patterns in index order.
        std::stable_sort(out.begin(), out.end(), [](const Match& a, const Match& b) { return a.start < b.start; });
        return out;
    }
    std::vector<Match> overlapping(std::string_view hay) const {
        std::vector<Match> out;
        // Ends start at 1 because an empty pattern cannot be built, so no match can end at 0.
        for (std::size_t end = 1; end <= hay.size(); ++end) {
            auto here = at(hay, end, 0);
            out.insert(out.end(), here.begin(), here.end());
        }
        return out;
    }
    std::vector<Match> standard(std::string_view hay) const {
        std::vector<Match> out;
        std::size_t from = 0;
        for (std::size_t end = 1; end <= hay.size(); ++end) {
            auto here = at(hay, end, from);
            if (here.empty()) continue;
            out.push_back(here.front());
            // Later matches must start at or after this end. For "aa" in "aaaaa" the first match
            // is 0 to 2; at end 3 the start 1 is below 2 and is dropped, and at end 4 the match 2
            // to 4 counts.
            from = end;
        }
        return out;
    }
};

TEST(AhoCorasickSearch, AgreesWithAPlainScanOnRandomInput) {
    // The length is given because the text holds a NUL. The letters come in both cases, and 0xc0
    // and 0xe0 differ by 0x20, so a fold reaching beyond ASCII would show as a difference.
    const std::string alphabet("abAB\0\xc0\xe0", 7);
    std::mt19937 rng(20240601);
    // Gives 0 to n - 1; `n` must not be 0, or the upper bound wraps.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (int round = 0; round < 40; ++round) {
        Oracle oracle{{}, round % 2 == 0};
        // Each round has 1 to 30 patterns of 1 to 5 bytes, so none is empty, and short ones often
        // repeat or nest.
        for (std::size_t i = 0, n = 1 + pick(30); i < n; ++i) {
            std::string p;
            for (std::size_t k = 0, len = 1 + pick(5); k < len; ++k) p += alphabet[pick(alphabet.size())];
            oracle.patterns.push_back(p);
        }
        std::string hay;
        for (int k = 0; k < 3000; ++k) hay += alphabet[pick(alphabet.size())];
        const std::vector<std::string_view> views(oracle.patterns.begin(), oracle.patterns.end());
        const AhoCorasick ac = built(views, {.ascii_case_insensitive = oracle.ci});
        ASSERT_EQ(ac.find_overlapping(hay), oracle.overlapping(hay)) << "round " << round;
        ASSERT_EQ(ac.find_all(hay), oracle.standard(hay)) << "round " << round;
    }
}

// Beyond 65536 states the table switches to 32-bit state numbers; the search must not change.
TEST(AhoCorasickSearch, LargeAutomatonSearchesAlike) {
    std::mt19937 rng(7);
    std::string long_pattern;
    for (int k = 0; k < 70'000; ++k) long_pattern += "ab"[rng() % 2];
    // The second pattern lies inside the first, and "B" folds to match each b. The standard search
    // therefore restarts at each b, and the long pattern can appear in the overlapping result
    // alone.
    Oracle oracle{{long_pattern, long_pattern.substr(100, 40), "aaaaaaaaaaaaaaaaaaaa", "B"}, true};
    const std::vector<std::string_view> views(oracle.patterns.begin(), oracle.patterns.end());
    const AhoCorasick ac = built(views, {.ascii_case_insensitive = true});
    // Without this many states the test would pass without reaching the 32-bit table.
    ASSERT_GT(ac.state_count(), 65'536u);
    std::string hay = "xxAB" + long_pattern.substr(0, 500) + "b" + long_pattern + "ab" + long_pattern.substr(90, 60);
    // Overwrites part of the first, partial copy, keeping the length; the whole copy starts at 505
    // and is untouched. The capitals match the pattern of twenty a's through folding.
    hay.replace(10, 20, std::string(20, 'A'));
    EXPECT_EQ(ac.find_overlapping(hay), oracle.overlapping(hay));
    EXPECT_EQ(ac.find_all(hay), oracle.standard(hay));
}

// The first search makes the table; copies made before it share it, and threads that all make the
// first search at once get the same answers.
TEST(AhoCorasickSearch, TableIsMadeByTheFirstSearch) {
    const AhoCorasick ac = built({"he", "she", "his", "hers"});
    EXPECT_FALSE(ac.table_made());
    const AhoCorasick copy = ac;
    const std::vector<Match> expected{{1, 1, 4}, {0, 2, 4}, {3, 2, 6}};
    // Sized up front, so each thread writes its own element and the vector never reallocates under
    // them.
    std::vector<std::vector<Match>> seen(8);
    {
        // The threads join when this block ends, so `seen` is complete before it is read.
        std::vector<std::jthread> threads;
        for (auto& s : seen) threads.emplace_back([&] { s = ac.find_overlapping("ushers"); });
    }
    for (const auto& s : seen) EXPECT_EQ(s, expected);
    // The copy has not searched yet, so its table can only come from the searches on `ac`.
    EXPECT_TRUE(copy.table_made());
    EXPECT_EQ(copy.find_overlapping("ushers"), expected);
    // The start, then h, he, her, hers, hi, his, and s, sh, she.
    EXPECT_EQ(ac.state_count(), 10u);
}

}  // namespace
