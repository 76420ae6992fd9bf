/*
 * Defines the state of a keyed store and the records its history is made of. A change set carries
 * a sequence number, a timestamp and an ordered list of operations. The store holds change sets,
 * snapshot bytes and the live map side by side and lends them out as const references, so a caller
 * reads without copying but must not keep a reference beyond the store's lifetime.
 */
#pragma once
// A current map with a log of change sets and serialised snapshots.
#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

#include "tessik_core/kit/hash.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::differential {

template <typename K, typename V>
struct Insert {
    K key;
    V value;
};
template <typename K, typename V>
struct Update {
    K key;
    V value;
};
template <typename K>
struct Remove {
    K key;
};
// Insert and Update have identical members; their distinct types alone tell the two apart.
template <typename K, typename V>
using DiffOp = std::variant<Insert<K, V>, Update<K, V>, Remove<K>>;

template <typename K, typename V>
struct Diff {
    std::uint64_t sequence = 0;
    std::uint64_t timestamp = 0;
    std::vector<DiffOp<K, V>> ops;
};

inline constexpr std::size_t kSnapshotInterval = 64;

template <typename K, typename V>
class DifferentialStore {
public:
    DifferentialStore() = default;
    // The interval is kept as given, zero included; automatic snapshots stay on either way.
    TESSIK_START_UP explicit DifferentialStore(std::size_t snapshot_interval) : snapshot_interval_(snapshot_interval) {}

    const std::vector<Diff<K, V>>& diffs() const { return diffs_; }
    const std::vector<std::vector<std::uint8_t>>& snapshots() const { return snapshots_; }
    const std::unordered_map<K, V, kit::SeededHash>& current() const { return current_; }
    std::size_t snapshot_interval() const { return snapshot_interval_; }
    bool auto_snapshot() const { return auto_snapshot_; }

private:
    std::vector<Diff<K, V>> diffs_;
    std::vector<std::vector<std::uint8_t>> snapshots_;
    std::unordered_map<K, V, kit::SeededHash> current_;
    std::size_t snapshot_interval_ = kSnapshotInterval;
    bool auto_snapshot_ = true;
};

}  // namespace tessik_core::differential

namespace tessik_core {
using differential::DifferentialStore;
}
