/*
 * Searches a haystack for many byte patterns in one pass. build merges the patterns into a trie
 * and lists which patterns end at each state; the first search turns the trie into a full
 * transition table, once, and scan then spends one lookup per byte. The public searches differ in
 * whether they want overlaps and in when their callback stops the scan. State 0 is the root, and 0
 * also means "none" for children, siblings and reported states.
 */
#include "tessik_core/aho_corasick.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include <fmt/format.h>

namespace tessik_core::aho_corasick {

namespace {

std::uint8_t fold(std::uint8_t b, bool ascii_case_insensitive) {
    return ascii_case_insensitive && b >= 'A' && b <= 'Z' ? static_cast<std::uint8_t>(b + ('a' - 'A')) : b;
}

Bytes bytes_of(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

}  // namespace

// Fails on an empty pattern, on more patterns than 32-bit indices can number and on a trie over
// the state limit. An empty list is accepted and matches nothing.
std::expected<AhoCorasick, TessikError> AhoCorasick::build(std::span<const Bytes> patterns, Options options) {
    const bool ci = options.ascii_case_insensitive;
    if (patterns.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(error::CapacityExceeded{fmt::format("{} patterns are too many", patterns.size())});
    }
    std::array<bool, 256> used{};
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // An empty pattern would end at the root, whose number 0 means "no match here" to the
        // search.
        if (patterns[i].empty()) return std::unexpected(error::InvalidArgument{fmt::format("pattern {} is empty", i)});
        for (std::uint8_t b : patterns[i]) used[fold(b, ci)] = true;
    }

    AhoCorasick ac;
    // Each byte a pattern holds gets a class of its own; all other bytes share one. A folded upper-case
    // letter takes its lower-case letter's class, so folding costs nothing while searching.
    std::optional<std::uint8_t> unused_class;
    // Wider than a class number: the count can reach 256 while classes run from 0 to 255. For the
    // patterns ab and b, byte 0 opens the shared class 0, a gets 1 and b gets 2.
    std::size_t classes = 0;
    for (int b = 0; b < 256; ++b) {
        if (fold(static_cast<std::uint8_t>(b), ci) != b) continue;
        if (used[b]) {
            ac.byte_class_[b] = static_cast<std::uint8_t>(classes++);
        } else {
            if (!unused_class) unused_class = static_cast<std::uint8_t>(classes++);
            ac.byte_class_[b] = *unused_class;
        }
    }
    // Fills in the upper-case letters skipped above. Updating in place works because a folded byte
    // folds to itself, so the entry read is already final.
    for (int b = 0; b < 256; ++b) ac.byte_class_[b] = ac.byte_class_[fold(static_cast<std::uint8_t>(b), ci)];
    ac.class_count_ = classes;
    const std::size_t stride = classes;
    const std::size_t max_states = kMaxTransitions / stride;

    std::size_t total_bytes = 0;
    for (Bytes p : patterns) total_bytes += p.size();
    const std::size_t state_room = std::min(total_bytes + 1, max_states);
    Trie& trie = ac.table_->trie;
    auto& root_children = trie.root_children;
    auto& first_child = trie.first_child;
    auto& sibling = trie.sibling;
    auto& edge_class = trie.edge_class;
    // The root finds its children by direct index; other states chain theirs through first_child
    // and sibling.
    root_children.assign(stride, 0);
    first_child.reserve(state_room);
    sibling.reserve(state_room);
    edge_class.reserve(state_room);
    first_child.push_back(0);
    sibling.push_back(0);
    edge_class.push_back(0);
    std::vector<std::uint32_t> end_state(patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        std::uint32_t s = 0;
        for (std::uint8_t b : patterns[i]) {
            const std::uint8_t c = ac.byte_class_[b];
            std::uint32_t child = 0;
            if (s == 0) {
                child = root_children[c];
            } else {
                for (child = first_child[s]; child != 0 && edge_class[child] != c; child = sibling[child]) {
                }
            }
            if (child == 0) {
                const std::size_t states = first_child.size();
                if (states == max_states) {
                    return std::unexpected(error::CapacityExceeded{fmt::format(
                        "the automaton needs more than {} states over {} byte classes", max_states, stride)});
                }
                child = static_cast<std::uint32_t>(states);
                first_child.push_back(0);
                edge_class.push_back(c);
                if (s == 0) {
                    sibling.push_back(0);
                    root_children[c] = child;
                } else {
                    // New children go to the front of the chain. After ab and ac, state 1 (a) has
                    // first_child 3 (ac), whose sibling is 2 (ab).
                    sibling.push_back(first_child[s]);
                    first_child[s] = child;
                }
            }
            s = child;
        }
        end_state[i] = s;
    }
    const std::size_t states = first_child.size();

    // Own patterns per state, in list order (so duplicates report the lower index first).
    ac.own_begin_.assign(states + 1, 0);
    // Counting one slot late lets the running sum turn counts into start offsets. With end states
    // 2, 3, 2 and four states, own_begin_ becomes 0, 0, 0, 2, 3: state 2 owns slots 0 and 1, state
    // 3 owns slot 2.
    for (std::uint32_t s : end_state) ++ac.own_begin_[s + 1];
    for (std::size_t s = 0; s < states; ++s) ac.own_begin_[s + 1] += ac.own_begin_[s];
    ac.own_patterns_.resize(patterns.size());
    {
        // Write positions are a copy, so own_begin_ stays intact; the same example yields
        // own_patterns_ 0, 2, 1.
        std::vector<std::uint32_t> fill(ac.own_begin_.begin(), ac.own_begin_.end() - 1);
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            ac.own_patterns_[fill[end_state[i]]++] = static_cast<std::uint32_t>(i);
        }
    }
    ac.pattern_lengths_.reserve(patterns.size());
    for (Bytes p : patterns) ac.pattern_lengths_.push_back(static_cast<std::uint32_t>(p.size()));
    return ac;
}

// Concurrent first searches wait here for a single build. If it throws, call_once lets the next
// caller try again, and the trie is still there because make_table drops it only after filling.
const AhoCorasick::Table& AhoCorasick::table() const {
    std::call_once(table_->once, [this] { make_table(*table_); });
    return *table_;
}

// Pairs with the release store in make_table, so a caller who sees true also sees the filled
// table.
bool AhoCorasick::table_made() const { return table_->made.load(std::memory_order_acquire); }

void AhoCorasick::make_table(Table& t) const {
    // States number from 0, so 65,536 of them still fit in 16 bits. Only one table is filled, and
    // scan tells which by whether wide_next is empty.
    if (state_count() <= std::size_t{1} << 16) {
        fill_table(t, t.narrow_next);
    } else {
        fill_table(t, t.wide_next);
    }
    t.trie = Trie{};
    t.made.store(true, std::memory_order_release);
}

// Breadth first, so a state's failure state (always shallower) has its whole row before the state
// copies it: a state's row is its failure state's row with its own trie edges written over it.
template <typename State>
void AhoCorasick::fill_table(Table& t, std::vector<State>& next) const {
    const auto& [root_children, first_child, sibling, edge_class] = t.trie;
    auto& reported = t.reported;
    auto& below = t.below;
    const std::size_t stride = class_count_;
    const std::size_t states = first_child.size();
    next.resize(states * stride);
    reported.assign(states, 0);
    below.assign(states, 0);
    std::vector<std::uint32_t> fail(states, 0);
    std::vector<std::uint32_t> queue;
    queue.reserve(states);

    // Of the states on v's failure chain where a pattern ends, reported is the nearest, v
    // included, and below the nearest after v. For she and he, the state for she fails to the one
    // for he, so its reported is itself and its below is he, whose own below is 0.
    auto discover = [&](std::uint32_t v, std::uint32_t fail_state) {
        fail[v] = fail_state;
        below[v] = reported[fail_state];
        reported[v] = own_begin_[v] != own_begin_[v + 1] ? v : below[v];
        queue.push_back(v);
    };
    for (std::size_t c = 0; c < stride; ++c) {
        next[c] = static_cast<State>(root_children[c]);
        if (root_children[c] != 0) discover(root_children[c], 0);
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t u = queue[head];
        State* row = next.data() + u * stride;
        const State* fail_row = next.data() + fail[u] * stride;
        std::copy(fail_row, fail_row + stride, row);
        for (std::uint32_t v = first_child[u]; v != 0; v = sibling[v]) {
            row[edge_class[v]] = static_cast<State>(v);
            // Where the failure state goes on this class is v's own failure state; its row is
            // complete because it is shallower than u.
            discover(v, fail_row[edge_class[v]]);
        }
    }
}

std::expected<AhoCorasick, TessikError> AhoCorasick::build(std::span<const std::string_view> patterns,
                                                           Options options) {
    std::vector<Bytes> bytes;
    bytes.reserve(patterns.size());
    for (std::string_view p : patterns) bytes.push_back(bytes_of(p));
    return build(std::span<const Bytes>(bytes), options);
}

// Picks the table width once per search, outside the byte loop. The callback returns false to end
// the scan.
template <typename OnMatch>
void AhoCorasick::scan(Bytes haystack, bool overlapping, OnMatch&& on_match) const {
    const Table& t = table();
    if (t.wide_next.empty()) {
        scan_over(t, t.narrow_next, haystack, overlapping, on_match);
    } else {
        scan_over(t, t.wide_next, haystack, overlapping, on_match);
    }
}

template <typename State, typename OnMatch>
void AhoCorasick::scan_over(const Table& table, const std::vector<State>& next, Bytes haystack, bool overlapping,
                            OnMatch&& on_match) const {
    const std::size_t stride = class_count_;
    const auto& reported = table.reported;
    const auto& below = table.below;
    std::uint32_t s = 0;
    for (std::size_t i = 0; i < haystack.size(); ++i) {
        s = next[s * stride + byte_class_[haystack[i]]];
        std::uint32_t t = reported[s];
        if (t == 0) continue;
        const std::size_t end = i + 1;
        auto emit = [&](std::uint32_t pattern) {
            return on_match(Match{pattern, end - pattern_lengths_[pattern], end});
        };
        if (!overlapping) {
            // Takes the match that ends first and, among those ending here, the longest, with the
            // lowest index for duplicates. With abcd and bc over abcd, bc is reported at 1 to 3
            // although abcd starts earlier.
            if (!emit(own_patterns_[own_begin_[t]])) return;
            s = 0;  // resume after the match
            continue;
        }
        // Goes from longest to shortest: she and he over ushers give 1 to 4, then 2 to 4.
        for (; t != 0; t = below[t]) {
            for (std::uint32_t k = own_begin_[t]; k < own_begin_[t + 1]; ++k) {
                if (!emit(own_patterns_[k])) return;
            }
        }
    }
}

bool AhoCorasick::is_match(Bytes haystack) const { return find(haystack).has_value(); }

std::optional<Match> AhoCorasick::find(Bytes haystack) const {
    std::optional<Match> first;
    scan(haystack, false, [&](const Match& m) {
        first = m;
        return false;
    });
    return first;
}

std::vector<Match> AhoCorasick::collect(Bytes haystack, bool overlapping) const {
    std::vector<Match> found;
    scan(haystack, overlapping, [&](const Match& m) {
        found.push_back(m);
        return true;
    });
    return found;
}

std::vector<Match> AhoCorasick::find_all(Bytes haystack) const { return collect(haystack, false); }
std::vector<Match> AhoCorasick::find_overlapping(Bytes haystack) const { return collect(haystack, true); }

bool AhoCorasick::is_match(std::string_view haystack) const { return is_match(bytes_of(haystack)); }
std::optional<Match> AhoCorasick::find(std::string_view haystack) const { return find(bytes_of(haystack)); }
std::vector<Match> AhoCorasick::find_all(std::string_view haystack) const { return find_all(bytes_of(haystack)); }
std::vector<Match> AhoCorasick::find_overlapping(std::string_view haystack) const {
    return find_overlapping(bytes_of(haystack));
}

}  // namespace tessik_core::aho_corasick
