/*
 * Holds timestamped, numbered copies of a state in a row of ring queues, one per level. The
 * constructor fixes the number of levels and gives each the same capacity; the accessors then lend
 * out the queues and the merge function read-only.
 */
#pragma once
// Snapshots of a value kept in a fixed number of bounded levels, with an optional merge of two.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tessik_core/ring_queue.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::hierarchical {

template <typename T>
struct Checkpoint {
    T state;
    std::uint64_t sequence = 0;
    std::int64_t timestamp = 0;
};

template <typename T>
class HierarchicalState {
public:
    using Merge = std::function<T(const T&, const T&)>;

    // Capacity is per level, not shared: 3 levels of 10 are built as three queues of 10. A level
    // count of zero leaves levels() empty.
    TESSIK_START_UP HierarchicalState(std::uint32_t level_count, std::size_t level_capacity, std::optional<Merge> merge = std::nullopt)
        : level_capacity_(level_capacity), merge_(std::move(merge)), level_count_(level_count) {
        levels_.reserve(level_count);
        for (std::uint32_t i = 0; i < level_count; ++i) levels_.emplace_back(level_capacity);
    }

    const std::vector<RingQueue<Checkpoint<T>>>& levels() const { return levels_; }
    std::size_t level_capacity() const { return level_capacity_; }
    std::uint64_t checkpoint_count() const { return checkpoint_count_; }
    // An engaged optional can still hold an empty std::function, which throws
    // std::bad_function_call when called, so test both.
    const std::optional<Merge>& merge() const { return merge_; }
    std::uint32_t level_count() const { return level_count_; }

private:
    std::vector<RingQueue<Checkpoint<T>>> levels_;
    std::size_t level_capacity_;
    std::uint64_t checkpoint_count_ = 0;
    std::optional<Merge> merge_;
    std::uint32_t level_count_;
};

}  // namespace tessik_core::hierarchical

namespace tessik_core {
using hierarchical::Checkpoint;
using hierarchical::HierarchicalState;
}
