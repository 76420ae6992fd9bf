#include "regex_kinds.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "tessik_core/start_up.hpp"

namespace tessik_core::regex::detail {

namespace {

// One item of the pattern as the engine parsed it: with automatic callouts it has one before every
// item, which it lists with the item's place and length in the pattern, so quoting, escapes, classes
// and comments are the engine's to read. An item's text may run on over what the engine skips after
// it (a comment, spaces under (?x), the \E that ends a quotation): what is spelled there counts too,
// which costs speed only.
struct Item {
    std::size_t at = 0;
    std::string_view text;
};

// A group open around an item, as the parentheses of the items before it tell.
struct Group {
    bool captures = false;
    bool holds_capture = false;  // a group that captures was closed inside it
};

struct Context {
    // Whether the parentheses of the items pair up and the ones that capture are as many as the engine
    // counts. Else a quoted or misread parenthesis stands among them (\Q(\E, a comment after a '(' under
    // (?x), (?| or (?n)), and whatever depends on the groups around an item is taken at its worst.
    bool paired = true;
    std::uint32_t capture_count = 0;
    std::vector<Group> open;
    std::vector<std::string_view> shared_names;  // names more than one group bears
};

enum class Paren : std::uint8_t { None, Opens, OpensCapture, Closes };

// What an item's parenthesis does: a '(' whose item holds no ')' opens a group (a condition's holds
// one); a setting, call, verb or reference by name is complete in itself.
Paren paren(std::string_view t) {
    if (t.starts_with(')')) return Paren::Closes;
    if (!t.starts_with('(')) return Paren::None;
    if (t.starts_with("(?(")) return Paren::Opens;
    if (t.find(')') != std::string_view::npos) return Paren::None;
    if (t.size() == 1 || (t[1] != '?' && t[1] != '*')) return Paren::OpensCapture;
    if (t.starts_with("(?'") || t.starts_with("(?P<")) return Paren::OpensCapture;
    if (t.starts_with("(?<") && t.size() > 3 && t[3] != '=' && t[3] != '!' && t[3] != '*') return Paren::OpensCapture;
    return Paren::Opens;
}

bool pairs_up(std::span<const Item> items, std::uint32_t capture_count) {
    std::size_t depth = 0;
    std::uint32_t captures = 0;
    for (const Item& item : items) {
        switch (paren(item.text)) {
            case Paren::OpensCapture:
                ++captures;
                [[fallthrough]];
            case Paren::Opens:
                ++depth;
                break;
            case Paren::Closes:
                if (depth == 0) return false;
                --depth;
                break;
            case Paren::None:
                break;
        }
    }
    return depth == 0 && captures == capture_count;
}

// Whether the text of an item holds a call of a group ((?R), (?1), (?+1), (?-1), (?&name), (?P>name),
// \g<1>, \g'name') or, with `verbs`, a verb ((*THEN), (*PRUNE:x), ...).
bool calls_or_controls(std::string_view item, bool verbs) {
    for (std::size_t at = item.find_first_of("(\\"); at != std::string_view::npos; at = item.find_first_of("(\\", at + 1)) {
        const std::string_view rest = item.substr(at + 1);
        if (item[at] == '\\') {
            if (!verbs && (rest.starts_with("g<") || rest.starts_with("g'"))) return true;
            ++at;  // an escaped '(' or '\\' is no item's start
            continue;
        }
        if (rest.starts_with('*')) {
            if (verbs) return true;
            continue;
        }
        if (verbs || !rest.starts_with('?') || rest.size() < 2) continue;
        const char c = rest[1];
        const bool digit_after_sign = rest.size() > 2 && rest[2] >= '0' && rest[2] <= '9';
        if (c == 'R' || c == '&' || rest.substr(1).starts_with("P>") || (c >= '0' && c <= '9') ||
            ((c == '+' || c == '-') && digit_after_sign)) {
            return true;
        }
    }
    return false;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// The name a back reference by name reads: \k<n>, \k'n', \k{n}, \g{n}, (?P=n). Empty where the
// reference does not end as the reading expects.
std::optional<std::string_view> referenced_name(std::string_view t) {
    static constexpr std::pair<std::string_view, char> kSpellings[] = {
        {"\\k<", '>'}, {"\\k'", '\''}, {"\\k{", '}'}, {"\\g{", '}'}, {"(?P=", ')'}};
    for (const auto& [head, end] : kSpellings) {
        if (!t.starts_with(head)) continue;
        const std::string_view rest = t.substr(head.size());
        const std::size_t close = rest.find(end);
        if (close == std::string_view::npos) return std::string_view();
        std::string_view name = rest.substr(0, close);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (head == "\\g{" && (name.empty() || digit(name[0]) || name[0] == '-' || name[0] == '+')) return std::nullopt;
        return name;
    }
    return std::nullopt;
}

// A back reference by number (\1, \g1, \g{-1}, ...; \1 to \9 and more digits also spell an octal
// escape where no such group is) or by name.
bool back_reference(std::string_view t) {
    if (referenced_name(t)) return true;
    if (t.size() < 2 || t[0] != '\\') return false;
    if (t[1] >= '1' && t[1] <= '9') return true;
    return t[1] == 'g' && t.size() > 2 && (digit(t[2]) || t[2] == '{' || t[2] == '-' || t[2] == '+');
}

// A ')' with a possessive repeat: )*+, )++, )?+, ){2,}+.
bool closes_possessively(std::string_view t) {
    if (!t.starts_with(')')) return false;
    const std::size_t repeat = t.find_first_of("*+?{", 1);
    if (repeat == std::string_view::npos) return false;
    std::size_t after = repeat + 1;
    if (t[repeat] == '{') {
        const std::size_t close = t.find('}', repeat);
        if (close == std::string_view::npos) return false;
        after = close + 1;
    }
    return t.find('+', after) != std::string_view::npos;
}

// The kinds, each read from one item and the groups around it.

bool calls_group(const Item& item, const Context&) { return calls_or_controls(item.text, false); }

bool holds_verb(const Item& item, const Context&) { return calls_or_controls(item.text, true); }

// A class item with a POSIX class in it beside anything else; one alone ([[:graph:]], [^[:^print:]]) is
// none.
bool posix_beside_others(const Item& item, const Context&) {
    const std::string_view t = item.text;
    if (!t.starts_with('[')) return false;
    bool posix = false;
    for (std::size_t i = 1; i + 1 < t.size() && !posix; ++i) {
        if (t[i] == '\\') {
            ++i;
            continue;
        }
        posix = t[i] == '[' && t[i + 1] == ':';
    }
    if (!posix) return false;
    std::string_view body = t.substr(1);
    if (body.starts_with('^')) body.remove_prefix(1);
    if (!body.starts_with("[:")) return true;
    std::size_t end = 2;
    if (end < body.size() && body[end] == '^') ++end;
    while (end < body.size() && body[end] >= 'a' && body[end] <= 'z') ++end;
    return body.substr(end, 3) != ":]]";
}

bool possessive_capture(const Item& item, const Context& context) {
    if (!closes_possessively(item.text)) return false;
    if (!context.paired || context.open.empty()) return context.capture_count > 0;
    return context.open.back().captures || context.open.back().holds_capture;
}

bool shared_name_reference(const Item& item, const Context& context) {
    if (context.shared_names.empty()) return false;
    const auto name = referenced_name(item.text);
    return name && (name->empty() || std::ranges::find(context.shared_names, *name) != context.shared_names.end());
}

bool reference_in_capturing_group(const Item& item, const Context& context) {
    return back_reference(item.text) && (!context.paired || std::ranges::any_of(context.open, &Group::captures));
}

bool tests_search_start(const Item& item, const Context&) { return item.text.starts_with("\\G"); }

enum Remedy : unsigned {
    kInterpreter = 1,  // no machine code
    kNoStartUp = 2,    // PCRE2_NO_START_OPTIMIZE, for both forms
    kAnchor = 4,       // the walk tests it (see Reading::anchors)
};

struct Kind {
    std::string_view construct;
    bool (*in)(const Item&, const Context&);
    unsigned remedy;
    bool utf8_only;
    std::string_view reason;
};

// The constructs that Regex treats apart, read from each item of the pattern; the header lists them.
// A false alarm costs speed only. Each answer given below was seen with plain PCRE2 10.42 too, but for
// \G, which only the walk's stretches make wrong.
constexpr Kind kKinds[] = {
    {"a recursion or a call of a group: (?R), (?1), (?+1), (?-1), (?&name), (?P>name), \\g<1>, \\g'name'",
     calls_group, kInterpreter | kNoStartUp, false,
     "Machine code backtracks into a repeated recursion otherwise than the interpreter (\\w(?R)*\\w on "
     "\"grtgt\"), and reports a recursion after \\K as the start of a new attempt (see take_step). The "
     "start-up optimizations are off for it as for the verbs, as they have been since calls were first "
     "taken with them; no answer is known to depend on them here."},
    {"a backtracking-control verb, (*THEN), (*PRUNE), (*SKIP), (*COMMIT), (*MARK:x), ..., or an assertion "
     "spelled like one, (*pla:...)",
     holds_verb, kInterpreter | kNoStartUp, false,
     "Machine code and the interpreter differ for a verb inside an atomic or repeated group; and the "
     "start-up optimizations decide which starts are tried, so where a verb takes effect: (*COMMIT)abc "
     "on \"xyzabc\" matches 3-6 with them, nothing without."},
    {"a POSIX class beside other items in one class: [[:graph:]\\s], [^[:print:]\\x{f6f6}], [a[:alpha:]]",
     posix_beside_others, kInterpreter, true,
     "Over UTF-8, machine code matches [:graph:] and [:print:] wrongly beside other items of a class "
     "([[:graph:]\\s]+ on \"tab\\there\": 0-3 for 0-8). The other POSIX classes were not seen wrong and are "
     "taken alike. Alone in its class, or over bytes, any of them agrees."},
    {"a possessive repeat of a group that captures or holds a group that does: (\\d)*+, (?:x(a))++",
     possessive_capture, kInterpreter, false,
     "Machine code keeps a capture from an abandoned attempt ((\\d)*+; on \"12a;\" sets group 1 to 1-2), "
     "and a back reference or a condition that reads it changes the match: (?:(a)*+x|\\1) on \"a\"."},
    {"a back reference by a name that more than one group bears: \\k<N> after (?J)(?:(?<N>a)|(?<N>b))",
     shared_name_reference, kInterpreter, false,
     "Machine code compares it without regard to case, repeated or not: (?J)(?:(?<N>a)|(?<N>b))\\k<N> "
     "matches \"aA\"."},
    {"a back reference inside a group that captures, as one inside the group it names: (a(?:1|\\1?))",
     reference_in_capturing_group, kNoStartUp, false,
     "PCRE2 takes too long a minimum length for a group that refers to itself (2 for (a(?:1|\\1?))), and "
     "its start-up optimizations then miss a match in both forms (\"a\", \"xa\")."},
    {"\\G", tests_search_start, kAnchor, false,
     "True only where the search begins; the walk hands the engine one stretch of valid UTF-8 at a time, "
     "and the engine would take the start of each for the search's (see StepBudget::began_elsewhere)."},
};

std::vector<std::string_view> shared_names(const pcre2_code* code) {
    std::uint32_t count = 0;
    std::uint32_t entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
    pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
    // Each entry holds the group's number in two code units, then its name and a zero; sorted by name.
    std::vector<std::string_view> out;
    std::string_view last;
    for (std::uint32_t i = 0; i < count && table != nullptr; ++i) {
        const std::string_view name(reinterpret_cast<const char*>(table + std::size_t{i} * entry_size + 2));
        if (i > 0 && name == last && (out.empty() || out.back() != name)) out.push_back(name);
        last = name;
    }
    return out;
}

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
    Context context;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &context.capture_count);
    context.shared_names = shared_names(code);
    context.paired = pairs_up(listing.items, context.capture_count);
    for (const Item& item : listing.items) {
        // Every kind, and every parenthesis, is spelled with one of these; most items are plain
        // characters, read here at every start-up.
        if (item.text.find_first_of("()[\\") == std::string_view::npos) continue;
        for (const Kind& kind : kKinds) {
            if ((kind.utf8_only && !utf8) || !kind.in(item, context)) continue;
            reading.no_machine_code = reading.no_machine_code || (kind.remedy & kInterpreter) != 0;
            reading.no_start_up = reading.no_start_up || (kind.remedy & kNoStartUp) != 0;
            if ((kind.remedy & kAnchor) != 0) reading.anchors.push_back(item.at);
        }
        switch (paren(item.text)) {
            case Paren::Opens:
            case Paren::OpensCapture:
                context.open.push_back({.captures = paren(item.text) == Paren::OpensCapture});
                break;
            case Paren::Closes:
                if (!context.open.empty()) {
                    const Group closed = context.open.back();
                    context.open.pop_back();
                    if (!context.open.empty()) context.open.back().holds_capture |= closed.captures || closed.holds_capture;
                }
                break;
            case Paren::None:
                break;
        }
    }
    // A group repeated a fixed number of times is listed once for each copy.
    std::ranges::sort(reading.anchors);
    reading.anchors.erase(std::unique(reading.anchors.begin(), reading.anchors.end()), reading.anchors.end());
    return reading;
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
