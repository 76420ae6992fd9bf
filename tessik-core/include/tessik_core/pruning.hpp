#pragma once
// A keyed map bounded by an entry count and an optional maximum age.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "tessik_core/kit/hash.hpp"
#include "tessik_core/presized.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::pruning {

using Duration = std::chrono::nanoseconds;

// A maximum age given in whole seconds; one too long for a Duration becomes the longest Duration.
constexpr Duration max_age_from_seconds(std::uint64_t seconds) {
    constexpr auto longest = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(Duration::max()).count());
    return seconds > longest ? Duration::max() : std::chrono::duration_cast<Duration>(std::chrono::seconds(seconds));
}

template <typename T>
struct PruneEntry {
    T value;
    std::int64_t inserted_at = 0;
    std::uint64_t access_count = 0;
};

template <typename K, typename T>
class PruningMap {
public:
    TESSIK_START_UP PruningMap(std::size_t max_entries, std::optional<Duration> max_age) : entries_(max_entries), max_entries_(max_entries), max_age_(max_age) {}

    const Presized<std::unordered_map<K, PruneEntry<T>, kit::SeededHash>>& entries() const { return entries_; }
    std::size_t max_entries() const { return max_entries_; }
    std::uint64_t pruned() const { return pruned_; }
    const std::optional<Duration>& max_age() const { return max_age_; }

private:
    Presized<std::unordered_map<K, PruneEntry<T>, kit::SeededHash>> entries_;
    std::size_t max_entries_;
    std::uint64_t pruned_ = 0;
    std::optional<Duration> max_age_;
};

}  // namespace tessik_core::pruning

namespace tessik_core {
using pruning::PruneEntry;
using pruning::PruningMap;
}
