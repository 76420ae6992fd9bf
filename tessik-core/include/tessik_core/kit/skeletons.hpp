#pragma once
// The standard module skeletons. A module picks one by deriving from it and declares only what is
// its own: its types in the template arguments, and as static members its component table, its
// holder parameters (`params`, defaults below), its compute function (`compute`) and its fold
// (`fold`; a window module counts batches unless it names another). Its own maps, lists, counters
// and limits are plain members beside the skeleton's:
//
//     struct NtpMonitor : kit::Report<NtpMonitor, types::TimeAlert, std::string, double, NtpReport> {
//         static constexpr auto components = kit::components({{"ntp_cache", 2_MiB}, {"ntp_audit", 2_MiB}});
//         static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
//         static constexpr kit::compute::Mean compute{.empty = 100};
//         static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
//         kit::Locked<kit::Map<std::string, PeerRecord>> peers;
//         kit::Counters<11> counters{};
//     };
//
// A module whose numbers come from its constructor passes its own `Params` to the skeleton instead.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "tessik_core/kit/fold.hpp"
#include "tessik_core/kit/holders.hpp"
#include "tessik_core/kit/module.hpp"

namespace tessik_core::kit {

enum class Layout { Report, Window };

// Written where a parameter does not apply to a layout, so that setting it does not compile.
struct NotApplicable {
    friend bool operator==(NotApplicable, NotApplicable) = default;
};

// The holders' parameters. Designated initialisers name only what differs from these defaults,
// in this order: `{.cache_capacity = 10'000, .prune_limit = 20'000}`.
template <Layout L>
struct Params {
    std::size_t cache_capacity = 0;
    std::uint32_t levels = 6;             // history levels
    std::size_t level_capacity = 64;      // checkpoints per level
    std::size_t history_limit = 4'096;    // inputs the computation keeps
    std::size_t batch_size = L == Layout::Report ? 128 : 64;  // also the stream buffer's room
    // The report stream's start value; a window summary always starts at zero.
    [[no_unique_address]] std::conditional_t<L == Layout::Report, double, NotApplicable> initial{};
    std::size_t prune_limit = 10'000;
    std::optional<std::chrono::seconds> max_age = std::nullopt;  // pruning map; none by default
    bool dedup = true;                    // a few modules have no deduplicating store
    bool compressed = true;               // nor a compressed-blob list

    friend bool operator==(const Params&, const Params&) = default;
};
using ReportParams = Params<Layout::Report>;
using WindowParams = Params<Layout::Window>;

// The holders the report and window skeletons share; `StreamIn`/`StreamOut` and the matrix cell
// are where they differ.
template <typename Self, typename A, typename K, typename V, typename Record, typename Entry, typename StreamIn,
          typename StreamOut, typename Cell, Layout L>
struct Holders : Module<Self, A> {
    template <typename Fold>
    Holders(const Params<L>& p, Fold fold, StreamOut initial)
        : cache(p.cache_capacity),
          checkpoints(p.levels, p.level_capacity),
          computation(Self::compute, p.history_limit),
          stream(p.batch_size, std::move(fold), std::move(initial)),
          pruned(p.prune_limit, p.max_age),
          matrix(Cell{}) {
        if (p.dedup) dedup.emplace();
        if (p.compressed) compressed.emplace();
    }

    Cache<K, V> cache;
    History<Record> checkpoints;
    Computation computation;
    Stream<StreamIn, StreamOut> stream;
    ChangeLog diffs;
    Pruned<Entry> pruned;
    std::optional<Dedup> dedup;
    Matrix<Cell> matrix;
    std::optional<Blobs> compressed;
};

// Report skeleton: a history of report records and a stream of doubles into a double.
template <typename Self, typename A, typename K, typename V, typename Record, typename Entry = Record>
struct Report : Holders<Self, A, K, V, Record, Entry, double, double, double, Layout::Report> {
    explicit Report(const ReportParams& p = Self::params)
        : Report::Holders(p, Self::fold, p.initial) {}
};

// Window-summary skeleton: a history of window summaries and a stream of event values folded into
// one; `Summary` has a 64-bit `count`. The auxiliary matrix's cells are `Cell`.
template <typename Self, typename A, typename K, typename V, fold::Summary Summary, typename Entry = Summary,
          typename Cell = double>
struct Window : Holders<Self, A, K, V, Summary, Entry, std::uint64_t, Summary, Cell, Layout::Window> {
    explicit Window(const WindowParams& p = Self::params) : Window::Holders(p, window_fold(), Summary{}) {}

private:
    static auto window_fold() {
        if constexpr (requires { Self::fold; }) {
            return Self::fold;
        } else {
            return fold::BatchCount{};
        }
    }
};

// Small engine: a cache beside the module's own maps and lists.
template <typename Self, typename A, typename K, typename V>
struct SmallEngine : Module<Self, A> {
    explicit SmallEngine(std::size_t capacity = Self::cache_capacity) : cache(capacity) {}
    Cache<K, V> cache;
};

}  // namespace tessik_core::kit
