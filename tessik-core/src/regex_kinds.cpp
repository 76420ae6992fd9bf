#include "regex_kinds.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "tessik_core/start_up.hpp"

namespace tessik_core::regex::detail {

namespace {

// One item of the pattern as the engine parsed it: with automatic callouts it has one before every
// item, which it lists with the item's place and length in the pattern, so quoting, escapes, classes
// and comments are the engine's to read. An item's text may run on over what the engine skips after
// it (a comment, spaces under (?x), the \Q and \E of a quotation).
struct Item {
    std::size_t at = 0;
    std::string_view text;
};

struct Context {
    bool utf8 = true;
};

bool setting(std::string_view t);

// Whether the items cover the whole pattern. What lies between them is no item the engine listed: the
// pattern's own settings at its head ((*UTF), (*CR), ...) and an explicit callout (?C1) are not; nor is
// a setting that changes nothing ((?-i) where case already counts), which is known right.
bool tiles(std::span<const Item> items, std::string_view pattern) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    spans.reserve(items.size());
    for (const Item& item : items) spans.emplace_back(item.at, item.at + item.text.size());
    std::ranges::sort(spans);  // a group repeated a fixed number of times is listed once for each copy
    std::size_t covered = 0;
    for (const auto& [from, to] : spans) {
        for (std::string_view gap = pattern.substr(covered, from > covered ? from - covered : 0); !gap.empty();) {
            const std::size_t end = gap.find(')');
            if (end == std::string_view::npos || !setting(gap.substr(0, end + 1))) return false;
            gap.remove_prefix(end + 1);
        }
        covered = std::max(covered, to);
    }
    return covered == pattern.size();
}

bool digit(char c) { return c >= '0' && c <= '9'; }
bool hex_digit(char c) { return digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool ascii_alnum(char c) { return digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
bool word_char(char c) { return ascii_alnum(c) || c == '_'; }

// The bytes of the character that `t` begins with: one over bytes, the sequence's length over UTF-8
// (the engine has checked the pattern).
std::size_t char_length(std::string_view t, bool utf8) {
    const auto lead = static_cast<unsigned char>(t[0]);
    const std::size_t n = !utf8 || lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(n, t.size());
}

// The length of a run of `accept` characters from `from` on, then `close`; 0 if `close` does not end it.
std::size_t run_closed_by(std::string_view t, std::size_t from, bool (*accept)(char), char close) {
    std::size_t i = from;
    while (i < t.size() && accept(t[i])) ++i;
    return i < t.size() && t[i] == close ? i + 1 : 0;
}

// The length of the escape at the head of `t` where it spells one character: \. \\ \x41 \x{e9} \o{101}
// \0 \01 \n \t \r \f \e \a \cA, and in a class \b (a backspace); 0 for any other.
std::size_t character_escape(std::string_view t, bool in_class, bool utf8) {
    if (t.size() < 2 || t[0] != '\\') return 0;
    const char c = t[1];
    if (!ascii_alnum(c)) return 1 + char_length(t.substr(1), utf8);
    if (std::string_view("nrtfea").find(c) != std::string_view::npos || (in_class && c == 'b')) return 2;
    if (c == 'x') {
        if (t.size() > 2 && t[2] == '{') return run_closed_by(t, 3, hex_digit, '}');
        std::size_t i = 2;
        while (i < t.size() && i < 4 && hex_digit(t[i])) ++i;
        return i;
    }
    if (c == 'o' && t.size() > 2 && t[2] == '{') return run_closed_by(t, 3, [](char d) { return d >= '0' && d <= '7'; }, '}');
    if (c == '0') {
        std::size_t i = 2;
        while (i < t.size() && i < 4 && t[i] >= '0' && t[i] <= '7') ++i;
        return i;
    }
    if (c == 'c' && t.size() > 2 && static_cast<unsigned char>(t[2]) > 0x20 && static_cast<unsigned char>(t[2]) < 0x7f) return 3;
    return 0;
}

// The length of a class escape or a property at the head of `t`: \d \D \w \W \s \S \h \H \v \V,
// \p{L} \P{^Lu} \pL; 0 for any other.
std::size_t class_escape(std::string_view t) {
    if (t.size() < 2 || t[0] != '\\') return 0;
    if (std::string_view("dDwWsShHvV").find(t[1]) != std::string_view::npos) return 2;
    if (t[1] != 'p' && t[1] != 'P') return 0;
    if (t.size() > 2 && t[2] == '{') {
        const std::size_t close = t.find('}', 3);
        return close == std::string_view::npos ? 0 : close + 1;
    }
    return t.size() > 2 && ascii_alnum(t[2]) ? 3 : 0;
}

// Whether `rest` holds nothing but what the engine skips after an item: the \Q and \E of a quotation.
bool skipped(std::string_view rest) {
    while (rest.starts_with("\\Q") || rest.starts_with("\\E")) rest.remove_prefix(2);
    return rest.empty();
}

// Whether `rest`, after an item, is nothing or a repeat (* + ? {n} {n,} {n,m}, greedy, lazy or, with
// `possessive`, possessive), and then only what the engine skips.
bool repeat_or_nothing(std::string_view rest, bool possessive) {
    std::size_t i = 0;
    if (!rest.empty() && (rest[0] == '*' || rest[0] == '+' || rest[0] == '?')) {
        i = 1;
    } else if (rest.starts_with('{')) {
        i = 1;
        while (i < rest.size() && digit(rest[i])) ++i;
        if (i == 1) return skipped(rest);  // a literal '{' is an item of its own
        if (i < rest.size() && rest[i] == ',') {
            ++i;
            while (i < rest.size() && digit(rest[i])) ++i;
        }
        if (i >= rest.size() || rest[i] != '}') return false;
        ++i;
    }
    if (i > 0 && i < rest.size() && (rest[i] == '?' || (possessive && rest[i] == '+'))) ++i;
    return skipped(rest.substr(i));
}

// The kinds that may run as machine code, each read from one item and the groups around it.

// Whether an item has none of ( ) [ \ in it, which every other kind, and every parenthesis, is spelled
// with: a literal character, the dot, ^, $ or |, repeated or not (the engine lists a repeat with its item).
bool plain(std::string_view t) { return t.find_first_of("()[\\") == std::string_view::npos; }

// A plain item, or one character of a quotation (x\E, a\Q).
bool literal(const Item& item, const Context& context) {
    const std::string_view t = item.text;
    return plain(t) || (std::string_view("()[\\").find(t[0]) == std::string_view::npos &&
                        repeat_or_nothing(t.substr(char_length(t, context.utf8)), true));
}

bool escaped_character(const Item& item, const Context& context) {
    const std::size_t n = character_escape(item.text, false, context.utf8);
    return n > 0 && repeat_or_nothing(item.text.substr(n), true);
}

bool escaped_class(const Item& item, const Context&) {
    const std::size_t n = class_escape(item.text);
    return n > 0 && repeat_or_nothing(item.text.substr(n), true);
}

bool boundary(const Item& item, const Context&) {
    const std::string_view t = item.text;
    return t.size() >= 2 && t[0] == '\\' && std::string_view("bBzZ").find(t[1]) != std::string_view::npos && skipped(t.substr(2));
}

bool posix_name(std::string_view name) {
    static constexpr std::string_view kNames[] = {"alnum", "alpha", "ascii", "blank", "cntrl", "digit", "graph",
                                                  "lower", "print", "punct", "space", "upper", "word",  "xdigit"};
    if (name.starts_with('^')) name.remove_prefix(1);
    return std::ranges::find(kNames, name) != std::end(kNames);
}

// A class of characters, ranges, escapes and properties; a POSIX class only alone in its class, but
// over bytes. Then a repeat.
bool character_class(const Item& item, const Context& context) {
    const std::string_view t = item.text;
    if (!t.starts_with('[')) return false;
    std::size_t i = t.size() > 1 && t[1] == '^' ? 2 : 1;
    std::size_t members = 0;
    std::size_t posix = 0;
    for (;;) {
        if (i >= t.size()) return false;
        if (t[i] == ']' && members > 0) break;
        std::size_t n = 0;
        if (t.substr(i).starts_with("[:")) {
            const std::size_t close = t.find(":]", i + 2);
            if (close == std::string_view::npos || !posix_name(t.substr(i + 2, close - i - 2))) return false;
            n = close + 2 - i;
            ++posix;
        } else if (t[i] == '\\') {
            n = std::max(character_escape(t.substr(i), true, context.utf8), class_escape(t.substr(i)));
            if (n == 0) return false;
        } else {
            n = char_length(t.substr(i), context.utf8);  // a character, a '-' of a range, a first ']'
        }
        i += n;
        ++members;
    }
    if (posix > 0 && members > 1 && context.utf8) return false;
    return repeat_or_nothing(t.substr(i + 1), true);
}

// A group that captures, does not capture or is named: (, (?:, (?<n>, (?'n', (?P<n>. A name is one
// group's alone: two groups may bear one only after (?J) or inside (?|, neither of a kind known right.
bool group(const Item& item, const Context&) {
    const std::string_view t = item.text;
    if (t == "(" || t == "(?:") return true;
    std::size_t from = 0;
    char close = 0;
    if (t.starts_with("(?P<")) {
        from = 4;
        close = '>';
    } else if (t.starts_with("(?<")) {
        from = 3;
        close = '>';
    } else if (t.starts_with("(?'")) {
        from = 3;
        close = '\'';
    } else {
        return false;
    }
    return run_closed_by(t, from, word_char, close) == t.size() && t.size() > from + 1;
}

bool lookaround(const Item& item, const Context&) {
    const std::string_view t = item.text;
    return t == "(?=" || t == "(?!" || t == "(?<=" || t == "(?<!";
}

// (?i), (?-i), (?m), (?s), (?^), and the same for a group: (?i:, (?-s:, (?^m:.
bool setting(std::string_view t) {
    if (!t.starts_with("(?") || t.size() < 4) return false;
    const std::size_t end = t.find_first_not_of("ims-^", 2);
    return end == t.size() - 1 && end > 2 && (t[end] == ')' || t[end] == ':');
}

bool setting(const Item& item, const Context&) { return setting(item.text); }

// Whether `rest`, after an item, repeats it at most zero times: {0}, {00}, {0,0}, lazily or not.
bool never_repeated(std::string_view rest) {
    const std::size_t close = rest.find('}');
    if (!rest.starts_with('{') || close == std::string_view::npos) return false;
    std::string_view most = rest.substr(1, close - 1);
    if (const std::size_t comma = most.find(','); comma != std::string_view::npos) most.remove_prefix(comma + 1);
    return !most.empty() && most.find_first_not_of('0') == std::string_view::npos;
}

// The end of a group, repeated greedily or lazily or not at all: whether it is never repeated, or none.
std::optional<bool> group_end_repeat(std::string_view t) {
    if (!t.starts_with(')') || !repeat_or_nothing(t.substr(1), false)) return std::nullopt;
    return never_repeated(t.substr(1));
}

bool group_end(const Item& item, const Context&) { return group_end_repeat(item.text) == false; }

bool group_end_never_repeated(const Item& item, const Context&) { return group_end_repeat(item.text) == true; }

// Whether an item may end a group repeated at most zero times, however repeated ({0}+ too) and
// whatever the engine skips before the repeat (a comment, \Q\E, spaces under (?x)): a brace in what
// it skips may pass for such a repeat, which costs speed only (see kApart).
bool may_end_group_never_repeated(const Item& item, const Context&) {
    const std::string_view t = item.text;
    if (!t.starts_with(')')) return false;
    for (std::size_t at = t.find('{'); at != std::string_view::npos; at = t.find('{', at + 1)) {
        if (never_repeated(t.substr(at))) return true;
    }
    return false;
}

// Whether the text of an item holds a call of a group: (?R), (?1), (?+1), (?-1), (?&name), (?P>name),
// \g<1>, \g'name'.
bool calls_group(const Item& item, const Context&) {
    const std::string_view t = item.text;
    for (std::size_t at = t.find_first_of("(\\"); at != std::string_view::npos; at = t.find_first_of("(\\", at + 1)) {
        const std::string_view rest = t.substr(at + 1);
        if (t[at] == '\\') {
            if (rest.starts_with("g<") || rest.starts_with("g'")) return true;
            ++at;  // an escaped '(' or '\\' is no item's start
            continue;
        }
        if (!rest.starts_with('?') || rest.size() < 2) continue;
        const char c = rest[1];
        const bool digit_after_sign = rest.size() > 2 && digit(rest[2]);
        if (c == 'R' || c == '&' || rest.substr(1).starts_with("P>") || digit(c) || ((c == '+' || c == '-') && digit_after_sign)) {
            return true;
        }
    }
    return false;
}

bool tests_search_start(const Item& item, const Context&) { return item.text.starts_with("\\G"); }

bool tests_subject_start(const Item& item, const Context&) { return item.text.starts_with("\\A"); }

struct Kind {
    std::string_view construct;
    bool (*in)(const Item&, const Context&);
    bool start_up;  // known right with the engine's start-up optimizations too
    std::string_view reason;
};

// What is known right: a pattern whose every item is of one of these kinds, and whose items cover it
// whole (see tiles), may run as machine code, and keeps the engine's start-up optimizations (a code
// unit it seeks ahead of the starts it tries, a minimum length) where every item's kind says so. Any
// other item, or one that only looks alike, runs the pattern in the interpreter without them, which
// costs speed only. Each round of comparing the two forms of PCRE2 10.42 found its machine code wrong,
// or crashing, on a construct not yet known, and its start-up optimizations wrong on some; these are
// the ones the built-in expressions use and the tests compare with the interpreter's answer without
// start-up optimizations (the reference and forms tests, over every start and over invalid UTF-8):
// back references, branch reset, atomic groups and possessive repeats of groups, calls, recursion,
// verbs, conditions, \K, \G, \A, \C, \X, \R, \N, callouts, comments, (?x), (?U), (?n), (?J), names two
// groups bear and the pattern's own settings at its head are not among them. Of these, the start-up
// optimizations are known wrong with a verb, whose effect depends on the starts tried ((*COMMIT)abc
// matches 3-6 in "xyzabc" with them, nothing without), a back reference inside the group it names (too
// long a minimum length for (a(?:1|\1?)) misses "a"), and a newline of the pattern's own (the
// start-of-line shortcut misses 1-2 of (*ANYCRLF)(?m)^\n on "\r\n").
constexpr Kind kKnownRight[] = {
    {"a literal character, the dot, ^, $ or |, repeated or not", literal, true,
     "The plain items of every built-in expression; repeats greedy, lazy and possessive."},
    {"an escape that spells a character: \\. \\\\ \\x{e9} \\x41 \\o{101} \\0 \\n \\t \\cA", escaped_character, true,
     "Each is the character it spells, as a literal is."},
    {"a class escape or a property: \\d \\D \\w \\W \\s \\S \\h \\H \\v \\V \\p{L} \\P{Lu}", escaped_class, true,
     "Unicode classes over UTF-8 (with UCP), ASCII ones over bytes, in both forms alike."},
    {"a word boundary or the subject's end: \\b \\B \\z \\Z", boundary, true,
     "At a barrier of invalid bytes both forms see the subject's end, as the walk hands them the stretch."},
    {"a class of characters, ranges, escapes and properties, or of one POSIX class: [a-z\\d_], [^\\s'\"], "
     "[[:graph:]]",
     character_class, true,
     "Over UTF-8 machine code matches [:graph:] and [:print:] wrongly beside other items of a class "
     "([[:graph:]\\s]+ on \"tab\\there\": 0-3 for 0-8), so a POSIX class counts only alone; over bytes any "
     "class agrees."},
    {"a group that captures, does not capture or is named once: (, (?:, (?<n>, (?'n', (?P<n>", group, true,
     "A name that two groups bear makes a back reference by it caseless in machine code "
     "((?J)(?:(?<N>a)|(?<N>b))\\k<N> matches \"aA\"); such a name needs (?J) or (?|, neither among these."},
    {"a lookahead or lookbehind: (?=, (?!, (?<=, (?<!", lookaround, true,
     "Compared with the interpreter's answers at every start and over invalid UTF-8 by the tests."},
    {"a setting of case, multi-line or dot-all: (?i), (?-i), (?m), (?s), (?^), (?i:", setting, true,
     "(?i) is common in the built-in expressions; case switched on and off inside a pattern is compared by "
     "the tests."},
    {"the end of a group, repeated greedily or lazily: ), )*, )+?, ){2,3}, ){0,1}", group_end, true,
     "A possessive repeat of a group keeps a capture from an abandoned attempt in machine code ((\\d)*+; on "
     "\"12a;\" sets group 1 to 1-2), so it is not among these."},
    {"the end of a group repeated {0}: ){0}, ){0,0}?", group_end_never_repeated, false,
     "The group is never matched, but the start-up optimizations take a first code unit and a minimum "
     "length from it ((?:a|(?=x)){0}b matches nothing in \"by\", in both forms and in PCRE2 10.47 too); "
     "machine code answers as the interpreter does without them."},
};

enum Remedy : unsigned {
    kEveryStart = 1,    // no start is passed over for a code unit every match needs (see Reading)
    kSearchStart = 2,   // the walk tests it (see Reading::search_starts)
    kSubjectStart = 4,  // the walk tests it (see Reading::subject_starts)
    kUnanchored = 8,    // see Reading::may_seem_anchored
};

struct Apart {
    std::string_view construct;
    bool (*in)(const Item&, const Context&);
    unsigned remedy;
    std::string_view reason;
};

// What more the constructs below need, in whichever form they run (but for the last, none is of a kind
// above, so it is the interpreter, without start-up optimizations).
constexpr Apart kApart[] = {
    {"a recursion or a call of a group: (?R), (?1), (?+1), (?-1), (?&name), (?P>name), \\g<1>, \\g'name'",
     calls_group, kEveryStart,
     "A recursion that loops at one place is the engine's error wherever a search reaches it: passing over "
     "starts that lack a needed code unit would make ((?1))} answer \"no match\" on \"ab\" and fail on \"a}\"."},
    {"\\G", tests_search_start, kSearchStart,
     "True only where the search begins; the walk hands the engine one stretch of valid UTF-8 at a time, "
     "and the engine would take the start of each for the search's (see StepBudget::began_elsewhere)."},
    {"\\A", tests_subject_start, kSubjectStart,
     "True only at the subject's start; the engine would take the start of every stretch for it (see "
     "StepBudget::after_barrier)."},
    {"the end of a group repeated {0}: ){0}, ){0,0}?, ){0}+, )(?#c){0}", may_end_group_never_repeated, kUnanchored,
     "The engine tells whether a pattern is anchored from its first item, and past such a group reads on "
     "from the group's second branch: (?:x|^){0}a was tried at the search's start alone and found nothing "
     "in \"ba\", in every form, without start-up optimizations and in 10.47 too. Where the engine took "
     "such a pattern as anchored, it is handed the pattern behind an empty group (see unanchored)."},
};

}  // namespace

TESSIK_START_UP Reading read_pattern(const pcre2_code* code, std::string_view pattern, bool utf8) {
    struct Listing {
        std::string_view pattern;
        std::vector<Item> items;
    } listing{pattern, {}};
    listing.items.reserve(pattern.size() + 1);  // about one item a character, and one at the end
    const auto list = [](pcre2_callout_enumerate_block* block, void* data) {
        auto& l = *static_cast<Listing*>(data);
        const std::size_t at = std::min<std::size_t>(block->pattern_position, l.pattern.size());
        l.items.push_back({at, l.pattern.substr(at, block->next_item_length)});
        return 0;
    };
    Reading reading;
    if (pcre2_callout_enumerate(code, list, &listing) != 0) {
        reading.listed = false;
        return reading;
    }
    reading.no_machine_code = !tiles(listing.items, pattern);
    const Context context{.utf8 = utf8};
    for (const Item& item : listing.items) {
        // Most items are plain characters, read here at every start-up; every other kind, and every
        // parenthesis, is spelled with one of ( ) [ \.
        if (plain(item.text)) continue;
        if (!reading.no_machine_code) {
            const auto* kind = std::ranges::find_if(kKnownRight, [&](const Kind& k) { return k.in(item, context); });
            reading.no_machine_code = kind == std::end(kKnownRight);
            reading.no_start_up = reading.no_start_up || (kind != std::end(kKnownRight) && !kind->start_up);
        }
        for (const Apart& kind : kApart) {
            if (!kind.in(item, context)) continue;
            reading.every_start = reading.every_start || (kind.remedy & kEveryStart) != 0;
            if ((kind.remedy & kSearchStart) != 0) reading.search_starts.push_back(item.at);
            if ((kind.remedy & kSubjectStart) != 0) reading.subject_starts.push_back(item.at);
            reading.may_seem_anchored = reading.may_seem_anchored || (kind.remedy & kUnanchored) != 0;
        }
    }
    reading.no_start_up = reading.no_start_up || reading.no_machine_code;
    // A group repeated a fixed number of times is listed once for each copy.
    for (auto* offsets : {&reading.search_starts, &reading.subject_starts}) {
        std::ranges::sort(*offsets);
        offsets->erase(std::unique(offsets->begin(), offsets->end()), offsets->end());
    }
    return reading;
}

TESSIK_START_UP std::optional<std::string> unanchored(const pcre2_code* code, std::string_view pattern,
                                                     const Reading& reading) {
    if (!reading.may_seem_anchored) return std::nullopt;
    std::uint32_t options = 0;  // those it was compiled with, and PCRE2_ANCHORED where the engine took it so
    pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &options);
    if ((options & PCRE2_ANCHORED) == 0) return std::nullopt;
    std::size_t head = 0;  // the settings at the head ((*UTF), (*CR), ...) stay there
    while (pattern.substr(head).starts_with("(*")) {
        const std::size_t end = pattern.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_=", head + 2);
        if (end == std::string_view::npos || pattern[end] != ')') break;
        head = end + 1;
    }
    return fmt::format("{}(?:){}", pattern.substr(0, head), pattern.substr(head));
}

TESSIK_START_UP std::optional<std::string> own_limit(const pcre2_code* code) {
    static constexpr std::pair<std::uint32_t, std::string_view> kLimits[] = {
        {PCRE2_INFO_MATCHLIMIT, "LIMIT_MATCH"},
        {PCRE2_INFO_DEPTHLIMIT, "LIMIT_DEPTH"},
        {PCRE2_INFO_HEAPLIMIT, "LIMIT_HEAP"}};
    for (const auto& [what, name] : kLimits) {
        std::uint32_t value = 0;
        if (pcre2_pattern_info(code, what, &value) == 0) return fmt::format("(*{}={})", name, value);
    }
    return std::nullopt;
}

}  // namespace tessik_core::regex::detail
