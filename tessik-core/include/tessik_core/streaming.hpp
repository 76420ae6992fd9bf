/*
 * Sets up an empty batch, the reducer and a starting value, with its counters at zero, and exposes
 * them through const accessors.
 */
#pragma once
// A batch buffer of items and the value a reducer folds each batch into.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "tessik_core/presized.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::streaming {

template <typename I, typename O>
class StreamAccumulator {
public:
    using Reducer = std::function<void(O&, std::span<const I>)>;

    // With a batch_size of 100, buffer() reports capacity 100 and reserved 0, since Presized
    // allocates at the first insertion.
    TESSIK_START_UP StreamAccumulator(std::size_t batch_size, Reducer reducer, O initial)
        : buffer_(batch_size), reducer_(std::move(reducer)), batch_size_(batch_size), accumulated_(std::move(initial)) {}

    const Presized<std::vector<I>>& buffer() const { return buffer_; }
    // Changes the O it is given in place and returns nothing; its span does not own the items, so
    // copy whatever must outlive the batch.
    const Reducer& reducer() const { return reducer_; }
    std::size_t batch_size() const { return batch_size_; }
    const O& accumulated() const { return accumulated_; }
    std::uint64_t items_seen() const { return items_seen_; }
    std::uint64_t batches_folded() const { return batches_folded_; }
    std::uint64_t items_dropped() const { return items_dropped_; }

private:
    Presized<std::vector<I>> buffer_;
    std::uint64_t items_seen_ = 0;
    Reducer reducer_;
    std::size_t batch_size_;
    O accumulated_;
    std::uint64_t batches_folded_ = 0;
    std::uint64_t items_dropped_ = 0;
};

}  // namespace tessik_core::streaming

namespace tessik_core {
using streaming::StreamAccumulator;
}
