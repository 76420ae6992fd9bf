#pragma once
// A compiled regular expression over UTF-8 text or raw bytes (PCRE2, 8-bit).
//
// Over UTF-8 (the default), classes are Unicode-aware (\d \s \w \b) and a byte that is not UTF-8 never
// matches but is no error: it is a barrier no match crosses, and no match begins among such bytes (only
// at the first of them, unless it is a continuation byte). At a barrier ^ and $ do not match, but \b,
// \z, \Z and lookaround see it as the subject's end. \A holds only at the subject's start, and \G only
// where the search begins, never where a barrier ends: at `start` (nowhere, if no match may begin
// there), and for find_all where the last match ended, or a character on after an empty one unless
// that character is a barrier (\G finds only 0-0 in "\xff" "b", as in "\xff\xff" "b"). An empty
// match at the end of a stretch before a stray continuation byte is dropped, as it would begin there,
// but a match that began before it and that \K moves there is kept. (*COMMIT), (*PRUNE) and (*SKIP) act
// within the text between two barriers. Over bytes, each byte is one character and classes and case
// folding are ASCII, so any byte may lie inside a match; a pattern that would switch UTF or Unicode
// classes on ((*UTF), (*UCP)) does not compile. Either way `$` matches only at the very end and `.`
// matches anything but a line feed, which is the newline. A pattern that sets another ((*CR), (*CRLF),
// (*ANYCRLF), (*ANY), (*NUL)) changes what `.` leaves out, where ^ and $ match under (?m), and
// which line end \Z may stand before: (*CR)a.b does not match "a\rb" but matches "a\nb", (*NUL). matches
// a line feed; `$` without (?m) still matches only at the very end. Every call (find, captures,
// is_match, find_all), with machine code or without, finds the same first match, with the same groups,
// at any subject length: the one the pattern means, which no shortcut of the engine's (a code unit it
// seeks ahead of the starts it tries) may drop. That is PCRE2's interpreter with PCRE2_NO_START_OPTIMIZE,
// as Debian 12 ships it (10.42). A match that would start after its end (\K inside a lookahead can
// leave it so) is refused with error::Pattern.
//
// Machine code runs only a pattern whose every item is of a kind known right in it (the table in
// regex_kinds.cpp): literals and escapes of characters; \d \w \s \h \v and their negations, \p{..}; the
// dot; classes of characters, ranges, escapes and properties, or of one POSIX class alone (beside others
// too, over bytes); ^ $ \b \B \z \Z; groups that capture, do not capture, or bear a name no other group
// bears; lookahead and lookbehind; alternation; repeats, greedy and lazy, and possessive ones of single
// items; (?i), (?m), (?s) and their negations. Every other construct runs in the interpreter, whatever
// `jit` says, and slower: back references, branch reset (?|, atomic groups and possessive repeats of
// groups, recursion and calls of groups, backtracking-control verbs, conditions, \K, \G, \A, \C, \X, \R,
// callouts, comments, (?x), (?n), (?U), (?J), a POSIX class beside other items over UTF-8, and the
// pattern's own settings at its head ((*UTF), (*CR), (*NO_START_OPT), ...). 10.42's machine code was
// found wrong, or crashing, on one construct after another beyond these. A pattern that only looks like
// one of the kinds above (a quoted one) may run slower, never answer otherwise.
// Both forms keep the engine's start-up optimizations (a code unit it seeks ahead of the starts it
// tries, a minimum length) only for a pattern whose every item is of a kind known right with them: the
// kinds above, but a group repeated {0}, from which 10.42 (and 10.47) takes a first code unit and a
// minimum length though it never matches ((?:a|(?=x)){0}b misses 0-1 in "by"); repeated lazily,
// optionally or {0,1}, a group keeps them. Every other pattern goes without them: one with a verb, a
// call, a back reference (10.42 takes too long a minimum length for a group that refers to itself, as
// (a(?:1|\1?)), and misses matches) or a newline of its own (10.42's start-of-line shortcut misses the
// match 1-2 of (*ANYCRLF)(?m)^\n on "\r\n"), and one whose first code unit a lookahead may fix where it
// is the required one too ((?=a)\w*a). Each of these is read from PCRE2's own parse of the pattern.
// Nor does a group repeated {0} decide where a match may start: to tell whether a pattern is anchored,
// the engine reads on past such a group from its second branch ((?:x|^){0}a found nothing in "ba", in
// either form), so where it took a pattern with one as anchored, it is handed the pattern behind an
// empty group, and every start is tried; group numbers, names and calls stay as written.
//
// The work of one search is bounded: one budget for all its start positions together, and the heap for
// backtracking frames. Running into a bound, like any other engine failure, is an error value and never
// reads as "no match" (a failure inside the engine itself, which it has no message for, is
// error::Internal). A recursion that loops at one place is an error wherever a search reaches it
// (error::Pattern, "nested recursion at the same subject position"): a pattern that calls a group passes
// over no start for lack of a code unit every match needs, so ((?1))} fails so on "ab" as on "a}", while
// x((?1))} answers "no match" on "ab", where no start reaches the call. Where machine code runs out of
// its stack (1 MB, as "(?:[^"\\]|\\.)*" does over a
// quoted string of 60 KB), the interpreter takes the search over, with what is left of the budget. The
// bounds are the Options': a pattern that sets a limit of its own ((*LIMIT_MATCH=n), (*LIMIT_DEPTH=n),
// (*LIMIT_HEAP=n)), which the engine's two forms would count differently, does not compile
// (error::Pattern). The compiled program may take 64 KB (Debian's PCRE2 has a link size of 2), and the
// callout before every item that counts the budget makes it about four times PCRE2's own size: a
// literal of 8,190 characters compiles, one of 8,191 is refused ("regular expression is too large",
// where plain PCRE2 takes 32,764; the empty group above takes the room of three). Matching is const and
// safe from many threads at once.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_core/error.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::regex {

enum class Subject : std::uint8_t { Utf8, Bytes };

struct Options {
    bool caseless = false;
    Subject subject = Subject::Utf8;
    // Machine code for the expression, made at its first match (where every item is of a kind known right
    // in it, see above); off, the interpreter runs it.
    bool jit = true;
    // Steps of one search (one call; for find_all, the whole walk), all its start positions together:
    // `match_limit`, or `steps_per_byte` for each byte of a longer subject, so a search is linear in its
    // subject or ends in an error. The engine trying one item of the pattern costs a step, and one more
    // for each byte the item reads. An item that fails part way (a repeat short of its minimum count,
    // as a{1000} on 999 bytes, or a backreference that stops matching) is charged only the step: such
    // patterns can read up to that count, or the group's length, for each step. So a counted repeat of
    // one item (a{65535}, \p{L}{65535}) may read up to 65,535 bytes at every start for one step each, and
    // the budget does not stop it: one search of 700 KB took 15-70 s.
    std::uint32_t match_limit = 10'000'000;
    std::uint32_t steps_per_byte = 16;
    // Heap for backtracking frames at any one time.
    std::uint32_t heap_limit_kib = 64 * 1024;
};

// Byte offsets into the subject, half open.
struct Match {
    std::size_t start = 0;
    std::size_t end = 0;

    std::string_view text(std::string_view subject) const { return subject.substr(start, end - start); }
    friend bool operator==(const Match&, const Match&) = default;
};

// Group 0 is the whole match; a group that took no part in it is empty.
using Captures = std::vector<std::optional<Match>>;

class Regex {
public:
    // Fails with error::Pattern carrying the engine's message and the offset in the pattern; also for a
    // limit the pattern sets itself, and for a program too large (see above).
    TESSIK_START_UP static std::expected<Regex, TessikError> compile(std::string_view pattern, Options options = {});

    // A moved-from expression may only be assigned to or destroyed.
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    ~Regex();

    const std::string& pattern() const;
    // Number of capturing groups, not counting group 0.
    std::size_t capture_count() const;
    // Whether searches run as machine code: `jit` is on, every item of the pattern is of a kind known
    // right in it (see above), and the engine could make it here. Makes it, if no search has yet. A search
    // whose machine code runs out of its stack still goes on in the interpreter.
    bool machine_code() const;

    std::expected<bool, TessikError> is_match(std::string_view subject) const;
    // The first match that begins at or after `start` (a byte offset no greater than the subject's size).
    std::expected<std::optional<Match>, TessikError> find(std::string_view subject, std::size_t start = 0) const;
    std::expected<std::optional<Captures>, TessikError> captures(std::string_view subject,
                                                                 std::size_t start = 0) const;
    // Every non-overlapping match, left to right. An empty match is allowed right after a non-empty one,
    // and the search moves on by whole characters, so no match begins inside a UTF-8 sequence. The
    // subject's UTF-8 is checked once for the whole walk.
    std::expected<std::vector<Match>, TessikError> find_all(std::string_view subject) const;

private:
    struct Impl;
    explicit Regex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessik_core::regex
