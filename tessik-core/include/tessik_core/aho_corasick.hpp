#pragma once
// Multi-pattern byte-string search: one pass over the input finds every pattern of an ordered list.
//
// Patterns and input are raw bytes (NUL included). With ASCII case folding only the letters A-Z and a-z
// compare equal to their other case; every other byte, including those above 127, compares exactly.
// Standard search reports each match as soon as the automaton reaches it, then resumes after it, so
// matches do not overlap (for "b", "abc", "abcd" in "abcd" it reports "b"); overlapping search reports
// every occurrence. Matches come in order of their end, the longer first where ends are equal.
//
// The automaton is immutable once built, so one instance may be searched from many threads at once.
// Its dense transition table is made by the first search, not by build: a detector that is built at
// start-up and never searched does not pay for it. Copies share that table.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tessik_core/error.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::aho_corasick {

struct Options {
    bool ascii_case_insensitive = false;
};

// `pattern` is the pattern's index in the list built from; offsets are in bytes, half open.
struct Match {
    std::size_t pattern = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const Match&, const Match&) = default;
};

using Bytes = std::span<const std::uint8_t>;

class AhoCorasick {
public:
    // Bound on the transition table (states x byte classes), about 64 MiB.
    static constexpr std::size_t kMaxTransitions = std::size_t{1} << 24;

    // Fails with error::InvalidArgument for an empty pattern, error::CapacityExceeded when the
    // automaton would outgrow kMaxTransitions.
    TESSIK_START_UP static std::expected<AhoCorasick, TessikError> build(std::span<const Bytes> patterns,
                                                                         Options options = {});
    TESSIK_START_UP static std::expected<AhoCorasick, TessikError> build(std::span<const std::string_view> patterns,
                                                         Options options = {});

    std::size_t pattern_count() const { return pattern_lengths_.size(); }
    std::size_t state_count() const { return own_begin_.size() - 1; }
    // Whether a search has made the transition table yet.
    bool table_made() const;

    bool is_match(Bytes haystack) const;
    bool is_match(std::string_view haystack) const;
    // The first match of a standard search.
    std::optional<Match> find(Bytes haystack) const;
    std::optional<Match> find(std::string_view haystack) const;
    std::vector<Match> find_all(Bytes haystack) const;
    std::vector<Match> find_all(std::string_view haystack) const;
    std::vector<Match> find_overlapping(Bytes haystack) const;
    std::vector<Match> find_overlapping(std::string_view haystack) const;

private:
    AhoCorasick() = default;

    // The trie as build leaves it: state v > 0 is reached from its parent on edge_class[v], and the
    // children of a state are a list through first_child and sibling (0 ends it). The start state's
    // children are looked up by class directly.
    struct Trie {
        std::vector<std::uint32_t> root_children;
        std::vector<std::uint32_t> first_child;
        std::vector<std::uint32_t> sibling;
        std::vector<std::uint8_t> edge_class;
    };
    // Full DFA: next state of state s on class c at s * class_count_ + c; state 0 is the start. The
    // states are 16-bit numbers when there are few enough (halving the table), else 32-bit; exactly
    // one of the two tables is filled. The trie is dropped once they are made.
    struct Table {
        std::once_flag once;
        std::atomic<bool> made = false;
        Trie trie;
        std::vector<std::uint16_t> narrow_next;
        std::vector<std::uint32_t> wide_next;
        // First state, from s along the failure chain, that spells a pattern (0: none). reported[s]
        // may be s; below[s] is always a proper suffix of s. Chains keep memory linear however many
        // patterns nest.
        std::vector<std::uint32_t> reported;
        std::vector<std::uint32_t> below;
    };

    const Table& table() const;
    // Calls on_match(Match) for each match; stops when it returns false.
    template <typename OnMatch>
    void scan(Bytes haystack, bool overlapping, OnMatch&& on_match) const;
    template <typename State, typename OnMatch>
    void scan_over(const Table& t, const std::vector<State>& next, Bytes haystack, bool overlapping,
                   OnMatch&& on_match) const;
    std::vector<Match> collect(Bytes haystack, bool overlapping) const;
    void make_table(Table& t) const;
    template <typename State>
    void fill_table(Table& t, std::vector<State>& next) const;

    // Bytes that no pattern tells apart share a class, which keeps the dense table narrow.
    std::array<std::uint8_t, 256> byte_class_{};
    std::size_t class_count_ = 1;
    std::shared_ptr<Table> table_ = std::make_shared<Table>();
    // Patterns spelled exactly by state s: own_patterns_[own_begin_[s] .. own_begin_[s + 1]].
    std::vector<std::uint32_t> own_begin_{0};
    std::vector<std::uint32_t> own_patterns_;
    std::vector<std::uint32_t> pattern_lengths_;
};

}  // namespace tessik_core::aho_corasick
