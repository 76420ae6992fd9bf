#pragma once
// The compute functions that report and window modules give their computation, as values: each
// carries its threshold and its result for no inputs, and reads only the values of the
// (label, value) inputs. Every function answers its empty value for no inputs before anything else.
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

namespace tessik_core::kit::compute {

using Input = std::pair<std::string, double>;
using Inputs = std::span<const Input>;

namespace detail {
// n as the holders count it: a signed 64-bit number, then a double.
inline double count_of(std::size_t n) { return static_cast<double>(static_cast<std::int64_t>(n)); }

inline double sum(Inputs inputs) {
    double total = -0.0;  // the additive identity, so a sum of negative zeros stays negative
    for (const auto& in : inputs) total += in.second;
    return total;
}

template <typename Pred>
double share(Inputs inputs, double scale, Pred pred) {
    std::size_t hits = 0;
    for (const auto& in : inputs) hits += pred(in.second) ? 1 : 0;  // a NaN fails every comparison
    return count_of(hits) / count_of(inputs.size()) * scale;  // divided first, then scaled
}
}  // namespace detail

struct Mean {
    double empty = 0.0;
    double operator()(Inputs in) const { return in.empty() ? empty : detail::sum(in) / detail::count_of(in.size()); }
    friend bool operator==(const Mean&, const Mean&) = default;
};

// The share of the values v for which `Compare(v, t)` holds: (count / n) · Scale. A NaN never counts.
template <typename Compare, int Scale>
struct Share {
    double t = 0.0;
    double empty = 0.0;
    double operator()(Inputs in) const {
        return in.empty() ? empty : detail::share(in, Scale, [t = t](double v) { return Compare{}(v, t); });
    }
    friend bool operator==(const Share&, const Share&) = default;
};
using PercentAbove = Share<std::greater<>, 100>;
using PercentBelow = Share<std::less<>, 100>;
using PercentAtLeast = Share<std::greater_equal<>, 100>;
using FractionAtLeast = Share<std::greater_equal<>, 1>;  // a fraction, not a percentage

// The percentage of values equal to zero, negative zero included.
struct PercentZero {
    double empty = 0.0;
    double operator()(Inputs in) const {
        return in.empty() ? empty : detail::share(in, 100.0, [](double v) { return v == 0.0; });
    }
    friend bool operator==(const PercentZero&, const PercentZero&) = default;
};

// The largest value, starting from 0.0 (never below it); NaN values are skipped.
struct Maximum {
    double empty = 0.0;
    double operator()(Inputs in) const {
        if (in.empty()) return empty;
        double best = 0.0;
        for (const auto& i : in) best = i.second > best ? i.second : best;
        return best;
    }
    friend bool operator==(const Maximum&, const Maximum&) = default;
};

struct Sum {
    double empty = 0.0;
    double operator()(Inputs in) const { return in.empty() ? empty : detail::sum(in); }
    friend bool operator==(const Sum&, const Sum&) = default;
};

// How far the mean falls short of 1, in percent: max(0, 100 − mean · 100); a NaN gives 0.
struct Gap {
    double empty = 0.0;
    double operator()(Inputs in) const {
        if (in.empty()) return empty;
        const double gap = 100.0 - Mean{}(in) * 100.0;
        return std::isnan(gap) || gap < 0.0 ? 0.0 : gap;
    }
    friend bool operator==(const Gap&, const Gap&) = default;
};

// The computation over (label, unsigned 32-bit) inputs: the sum taken in 64 bits, divided by n
// rounding down.
using IntegerInput = std::pair<std::string, std::uint32_t>;
struct IntegerMean {
    std::uint32_t empty = 0;
    std::uint32_t operator()(std::span<const IntegerInput> in) const {
        if (in.empty()) return empty;
        std::uint64_t total = 0;
        for (const auto& i : in) total += i.second;
        return static_cast<std::uint32_t>(total / in.size());
    }
    friend bool operator==(const IntegerMean&, const IntegerMean&) = default;
};

}  // namespace tessik_core::kit::compute
