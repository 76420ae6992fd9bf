#pragma once
// The holders that the prompt, poisoning and reasoning guards build alike: a text cache of counts,
// a score history, a bounded map of tracked items, content-deduplicating stores and bounded queues,
// each behind its own lock like every holder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <tessik_core/dedup.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>
#include <tessik_core/ring_queue.hpp>

#include "tessik_ai/tracked_record.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::guard_holders {

namespace kit = tessik_core::kit;

using TextCache = kit::Cache<std::string, std::uint64_t>;

// A history of plain figures: 8 levels of 64 checkpoints, no merge.
template <typename T>
struct EightLevelHistory : kit::History<T> {
    static constexpr std::uint32_t levels = 8;
    static constexpr std::size_t level_capacity = 64;
    EightLevelHistory() : kit::History<T>(levels, level_capacity) {}
};
using ScoreHistory = EightLevelHistory<double>;

// Up to 5,000 tracked items, kept however old they are.
struct TrackedItems : kit::Pruned<TrackedRecord> {
    static constexpr std::size_t limit = 5'000;
    TrackedItems() : Locked(limit, std::nullopt) {}
};

// One copy of each distinct content, keyed by text, sized for `capacity` keys.
struct ContentStore : kit::Locked<tessik_core::DedupStore<std::string, kit::Blob>> {
    using Store = tessik_core::DedupStore<std::string, kit::Blob>;
    explicit ContentStore(std::size_t capacity) : Locked(Store::with_capacity(capacity)) {}
};

// A bounded double-ended queue behind its own lock, sized for its entries when first used.
template <typename T>
using Queue = kit::Locked<tessik_core::RingQueue<T>>;

// Queue entries: a key with the time it was seen, and with a score.
struct TimedEntry {
    std::string key;
    std::int64_t timestamp = 0;
};
struct ScoredEntry {
    std::string key;
    std::int64_t timestamp = 0;
    double score = 0.0;
};

}  // namespace tessik_ai::guard_holders
