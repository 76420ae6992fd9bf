#pragma once
// What the agent modules' statistics folds and merges share: the time span that records' timestamps
// widen, a rate over that span, a running mean and counts kept per name.
#include <cstdint>
#include <string>
#include <string_view>

#include <tessik_core/kit/hash.hpp>

namespace tessik_ai::stat_folds {

// A timestamp of 0 means "none yet"; every other value, a negative one included, is a real instant.
// A record without a timestamp leaves the earliest as it is rather than clearing it.
inline void widen(std::int64_t& earliest, std::int64_t& latest, std::int64_t t) {
    if (t != 0 && (earliest == 0 || t < earliest)) earliest = t;
    if (t > latest) latest = t;
}

// The earlier of two earliest timestamps, where 0 is "none".
inline std::int64_t earlier(std::int64_t a, std::int64_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return a < b ? a : b;
}

inline std::int64_t later(std::int64_t a, std::int64_t b) { return a > b ? a : b; }

// latest − earliest, taken in unsigned arithmetic so that far-apart instants cannot overflow; 0 when
// the span is empty or reversed.
inline std::uint64_t span_seconds(std::int64_t earliest, std::int64_t latest) {
    return latest > earliest ? static_cast<std::uint64_t>(latest) - static_cast<std::uint64_t>(earliest) : 0;
}

// n per second of the span; a span shorter than 2 s counts as 1 s.
inline double rate(std::uint64_t n, std::int64_t earliest, std::int64_t latest) {
    const std::uint64_t d = span_seconds(earliest, latest);
    return static_cast<double>(n) / static_cast<double>(d < 2 ? 1 : d);
}

// The mean of n values given the mean of the first n − 1 and the n-th value (n ≥ 1).
inline double running_mean(double mean, std::uint64_t n, double value) {
    const double x = static_cast<double>(n);
    return value / x + mean * ((x - 1) / x);
}

using NameCounts = tessik_core::kit::Map<std::string, std::uint64_t>;

inline void count(NameCounts& counts, std::string_view name) {
    auto it = counts.find(name);
    if (it == counts.end()) it = counts.emplace(std::string(name), 0).first;
    it->second += 1;
}

// Adds every figure of `from` into the same name of `into` (counts or costs).
template <typename Map>
void add_counts(Map& into, const Map& from) {
    for (const auto& [name, n] : from) into[name] += n;
}

}  // namespace tessik_ai::stat_folds
