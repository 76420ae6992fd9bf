#pragma once
// The holders of a report or window-summary module as its constructor leaves them, from one row per
// module: the checkpoint levels, the computation's history and its compute function over sample
// inputs, the stream's batch, start and fold, the pruning limits, and which optional holders it keeps.
// The defaults are the report skeleton's, so a row names only where a module departs from it.
// A stream folded into a number (a double or a wrapping u64 sum) is checked on the row's folds; one
// folded into a summary with a `count` counts batches; any other (a map, a multi-field summary) must
// start empty, and its fold is checked beside the module's own code.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <tessik_core/kit/compute.hpp>

namespace holder_check {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The compute function over these values gives this.
struct Computed {
    std::vector<double> values;
    double result;
};
// The batches folded one after another from the stream's start value give this.
struct Folded {
    std::vector<std::vector<double>> batches;
    double result;
};

struct HolderRow {
    std::size_t levels = 6;                                // checkpoint levels
    std::size_t level_capacity = 64;                       // checkpoints each level keeps
    std::size_t history = 4'096;                           // inputs the computation keeps
    std::size_t batch = 128;                               // the stream's batch size and buffer room
    double start = 0.0;                                    // a report stream's value before any batch
    std::size_t prune_limit = 10'000;                      // the pruning map's limit and room
    std::optional<std::chrono::seconds> max_age = std::nullopt;  // none: entries never age out
    bool dedup = true;
    bool matrix = true;
    bool compressed = true;                                // the compressed-blob list
    std::optional<std::pair<std::size_t, std::size_t>> codec = std::nullopt;  // entries, dimension
    std::vector<Computed> computed = {};
    std::vector<Folded> folded = {};                       // a report stream's folds; window streams count
    bool exact = false;                                    // computed results to the bit, not within 4 ulps
    bool last_batch = false;  // a window summary's count is the latest batch's size, not the sum of all
};

namespace detail {
template <typename Reducer>
struct StreamInput;
template <typename O, typename I>
struct StreamInput<std::function<void(O&, std::span<const I>)>> {
    using type = I;
};

// `n` stream items; numbers take `value`, other items (addresses, records) their empty value.
template <typename In>
std::vector<In> items(std::size_t n, std::uint64_t value) {
    if constexpr (std::is_arithmetic_v<In>) {
        return std::vector<In>(n, static_cast<In>(value));
    } else {
        return std::vector<In>(n);
    }
}
}  // namespace detail

// A report stream smoothing the batch 1.0, 1.0 from zero by the module's weight.
inline std::vector<Folded> ones_folded(double result) { return {{{{1.0, 1.0}}, result}}; }

template <typename M, typename... Args>
void check_holders(std::string_view display, const HolderRow& row, Args... args) {
    SCOPED_TRACE(display);
    const auto m = std::make_shared<M>(args...);
    m->checkpoints.read([&](const auto& h) {
        EXPECT_EQ(h.level_count(), row.levels);
        EXPECT_EQ(h.levels().size(), row.levels);
        EXPECT_EQ(h.level_capacity(), row.level_capacity);
        EXPECT_EQ(h.checkpoint_count(), 0u);
        EXPECT_FALSE(h.merge().has_value());
    });
    if constexpr (requires { m->computation.read([](const auto&) {}); }) {
        m->computation.read([&](const auto& c) {
            EXPECT_EQ(c.max_inputs(), row.history);
            EXPECT_TRUE(c.inputs().empty());
            for (const auto& [values, expected] : row.computed) {
                std::vector<tessik_core::kit::compute::Input> inputs;
                for (double v : values) inputs.emplace_back("x", v);
                const double got = (*c.compute())(std::span<const tessik_core::kit::compute::Input>(inputs));
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(got)) << ::testing::PrintToString(values) << " gives " << got;
                } else if (row.exact) {
                    EXPECT_EQ(got, expected) << ::testing::PrintToString(values);
                } else {
                    EXPECT_DOUBLE_EQ(got, expected) << ::testing::PrintToString(values);
                }
            }
        });
    } else {
        EXPECT_TRUE(row.computed.empty()) << "the module has no computation";
    }
    m->stream.read([&](const auto& s) {
        EXPECT_EQ(s.batch_size(), row.batch);
        EXPECT_EQ(s.buffer().capacity(), row.batch);
        EXPECT_EQ(s.buffer().reserved(), 0u);
        using Out = std::remove_cvref_t<decltype(s.accumulated())>;
        using In = typename detail::StreamInput<std::remove_cvref_t<decltype(s.reducer())>>::type;
        if constexpr (std::is_arithmetic_v<Out>) {
            EXPECT_EQ(static_cast<double>(s.accumulated()), row.start);
            for (const auto& [batches, expected] : row.folded) {
                Out acc = s.accumulated();
                for (const auto& b : batches) {
                    std::vector<In> batch;
                    for (double v : b) batch.push_back(static_cast<In>(v));
                    s.reducer()(acc, std::span<const In>(batch));
                }
                EXPECT_DOUBLE_EQ(static_cast<double>(acc), expected) << ::testing::PrintToString(batches);
            }
        } else if constexpr (requires(Out o) { o.count; }) {
            // A window summary counts the values of every batch, whatever they are.
            EXPECT_TRUE(row.folded.empty());
            EXPECT_EQ(s.accumulated().count, 0u);
            const auto count = [&](std::initializer_list<std::pair<std::size_t, std::uint64_t>> batches) {
                Out acc = s.accumulated();
                for (const auto& [n, value] : batches) {
                    const auto batch = detail::items<In>(n, value);
                    s.reducer()(acc, std::span<const In>(batch));
                }
                return acc.count;
            };
            EXPECT_EQ(count({{64, 1}}), 64u);
            EXPECT_EQ(count({{2, 1}, {0, 1}, {5, 1}}), row.last_batch ? 5u : 7u);
            EXPECT_EQ(count({{3, 7}, {64, 1}}), row.last_batch ? 64u : 67u);
        } else {
            EXPECT_TRUE(row.folded.empty()) << "this stream's fold is checked beside the module";
            if constexpr (std::equality_comparable<Out>) {
                EXPECT_TRUE(s.accumulated() == Out{});
            }
        }
    });
    m->pruned.read([&](const auto& p) {
        EXPECT_EQ(p.max_entries(), row.prune_limit);
        EXPECT_EQ(p.entries().capacity(), row.prune_limit);
        EXPECT_EQ(p.max_age(), row.max_age);
    });
    m->diffs.read([](const auto& d) {
        EXPECT_EQ(d.snapshot_interval(), 64u);
        EXPECT_TRUE(d.diffs().empty());
        EXPECT_TRUE(d.current().empty());
    });
    EXPECT_EQ(m->dedup.has_value(), row.dedup);
    EXPECT_EQ(m->matrix.has_value(), row.matrix);
    EXPECT_EQ(m->compressed.has_value(), row.compressed);
    if constexpr (requires { m->codec.has_value(); }) {
        ASSERT_EQ(m->codec.has_value(), row.codec.has_value());
        if (m->codec) {
            m->codec->read([&](const auto& c) { EXPECT_EQ(std::pair(c.k(), c.dim()), *row.codec); });
        }
    } else {
        EXPECT_FALSE(row.codec.has_value());
    }
}

}  // namespace holder_check
