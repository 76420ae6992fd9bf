#pragma once
// The folds that modules give their stream, as values. A fold updates the accumulated value with
// one batch; an empty batch leaves it unchanged. The counting folds work on a number or on a window
// summary, whose `count` field they update.
#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>

namespace tessik_core::kit::fold {

// A window summary: a record of numbers, one of which is the event count.
template <typename T>
concept Summary = requires(T& s) {
    { s.count } -> std::convertible_to<std::uint64_t>;
};

namespace detail {
template <typename Acc>
auto& count_of(Acc& acc) {
    if constexpr (Summary<Acc>) {
        return acc.count;
    } else {
        return acc;
    }
}
}  // namespace detail

// acc = acc · keep + v · weight for each value; keep (1 − weight) is a constant of its own.
struct MovingAverage {
    // Both constants are written out; a pair that does not add up to 1 does not compile.
    consteval MovingAverage(double weight, double keep) : weight(weight), keep(keep) {
        const double sum = weight + keep;
        if (sum < 1.0 - 1e-12 || sum > 1.0 + 1e-12) throw "weight and keep must add up to 1";
    }
    double weight;
    double keep;
    void operator()(double& acc, std::span<const double> batch) const {
        double value = acc;
        for (double v : batch) value = value * keep + v * weight;
        acc = value;
    }
    friend bool operator==(const MovingAverage&, const MovingAverage&) = default;
};

// acc += the batch's length
struct BatchCount {
    template <typename Acc, typename I>
    void operator()(Acc& acc, std::span<const I> batch) const {
        auto& count = detail::count_of(acc);
        count += static_cast<std::remove_reference_t<decltype(count)>>(batch.size());
    }
    friend bool operator==(const BatchCount&, const BatchCount&) = default;
};

// acc = the batch's length
struct LastBatchSize {
    template <typename Acc, typename I>
    void operator()(Acc& acc, std::span<const I> batch) const {
        if (batch.empty()) return;
        auto& count = detail::count_of(acc);
        count = static_cast<std::remove_reference_t<decltype(count)>>(batch.size());
    }
    friend bool operator==(const LastBatchSize&, const LastBatchSize&) = default;
};

// acc = v for each value above it; a NaN never replaces acc
struct RunningMaximum {
    void operator()(double& acc, std::span<const double> batch) const {
        for (double v : batch) acc = v > acc ? v : acc;
    }
    friend bool operator==(const RunningMaximum&, const RunningMaximum&) = default;
};

// acc += every value of the batch, wrapping on overflow (unsigned numbers only, so wrapping is defined)
struct WrappingSum {
    template <std::unsigned_integral Acc, std::unsigned_integral I>
    void operator()(Acc& acc, std::span<const I> batch) const {
        for (I v : batch) acc += static_cast<Acc>(v);
    }
    friend bool operator==(const WrappingSum&, const WrappingSum&) = default;
};

}  // namespace tessik_core::kit::fold
