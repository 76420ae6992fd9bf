/*
 * Starts with no inputs and no result, puts the given function under shared ownership, and hands
 * out its state through const accessors.
 */
#pragma once
// A bounded history of inputs, the function that computes a result from all of them, and that result.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>
#include "tessik_core/start_up.hpp"

namespace tessik_core::reversible {

template <typename I, typename O>
class ReversibleComputation {
public:
    using Compute = std::function<O(std::span<const I>)>;
    using SharedCompute = std::shared_ptr<const Compute>;

    // An empty function still gives a non-null pointer, so test the function behind compute(), not
    // the pointer; calling an empty one throws std::bad_function_call.
    TESSIK_START_UP ReversibleComputation(Compute compute, std::size_t max_inputs)
        : compute_(std::make_shared<const Compute>(std::move(compute))), max_inputs_(max_inputs) {}

    // Empty means no result is held, which differs from holding a default O.
    const std::optional<O>& cached_result() const { return cached_result_; }
    const std::vector<I>& inputs() const { return inputs_; }
    const SharedCompute& compute() const { return compute_; }
    const std::optional<SharedCompute>& aux_compute() const { return aux_compute_; }
    std::size_t max_inputs() const { return max_inputs_; }

private:
    std::optional<O> cached_result_;
    std::vector<I> inputs_;
    SharedCompute compute_;
    std::optional<SharedCompute> aux_compute_;
    std::size_t max_inputs_;
};

}  // namespace tessik_core::reversible

namespace tessik_core {
using reversible::ReversibleComputation;
}
