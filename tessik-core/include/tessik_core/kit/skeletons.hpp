#pragma once
// The standard module skeletons. A module picks one by deriving from it and declares only what is
// its own: its key, value and record types, as static members its component table, its holder
// parameters (`params`, defaults below), its compute function (`compute`) and its fold (`fold`; a
// window module counts batches unless it names another). Its own maps, lists, counters and limits
// are plain members beside the skeleton's:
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
// Holder types that differ from the skeleton's are named after the record type by `kit::with`
// options, each naming one thing, in any order:
//
//     struct FlowMonitor : kit::Window<FlowMonitor, Alert, std::string, FlowRecord, FlowSummary,
//                                      kit::with::Stream<FlowRecord, FlowSummary>, kit::with::NoComputation>
//
// Holders a module may go without (deduplicating store, compressed-blob list, auxiliary matrix) and
// the optional codec are chosen by its parameters. A module whose numbers come from its constructor
// passes its own `Params` to the skeleton instead.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "tessik_core/kit/fold.hpp"
#include "tessik_core/kit/holders.hpp"
#include "tessik_core/kit/module.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::kit {

enum class Layout { Report, Window };

// Written where a parameter does not apply to a layout, so that setting it does not compile.
struct NotApplicable {
    friend bool operator==(NotApplicable, NotApplicable) = default;
};

// A vector-quantisation codec's size: codebook entries and their dimension.
struct CodecSize {
    std::size_t entries = 0;
    std::size_t dimension = 0;
    friend bool operator==(const CodecSize&, const CodecSize&) = default;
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
    // The report stream's start value (a stream of doubles); a window summary always starts empty.
    [[no_unique_address]] std::conditional_t<L == Layout::Report, double, NotApplicable> initial{};
    std::size_t prune_limit = 10'000;
    std::optional<pruning::Duration> max_age = std::nullopt;  // pruning map; none by default
    bool dedup = true;                    // a few modules have no deduplicating store,
    bool compressed = true;               // compressed-blob list
    bool matrix = true;                   // or auxiliary matrix
    std::optional<CodecSize> codec = std::nullopt;  // and a few hold a codec

    friend bool operator==(const Params&, const Params&) = default;
};
using ReportParams = Params<Layout::Report>;
using WindowParams = Params<Layout::Window>;

// What a module's holders hold where it differs from its skeleton.
namespace with {
namespace slot {
struct Entry;
struct PruneKey;
struct Stream;
struct Changes;
struct Cell;
struct Computation;
}  // namespace slot

template <typename I, typename O>
struct Types {
    using in = I;
    using out = O;
};

// The pruning map's values (the skeleton's record type by default).
template <typename E>
struct Entry {
    using slot = slot::Entry;
    using type = E;
};
// The pruning map's keys (text by default).
template <typename K>
struct PruneKey {
    using slot = slot::PruneKey;
    using type = K;
};
// The stream's items and the value they are folded into.
template <typename In, typename Out>
struct Stream {
    using slot = slot::Stream;
    using type = Types<In, Out>;
};
// The change log's keys and values (text to text by default).
template <typename K, typename V>
struct Changes {
    using slot = slot::Changes;
    using type = Types<K, V>;
};
// The auxiliary matrix's cells (double by default).
template <typename C>
struct Cell {
    using slot = slot::Cell;
    using type = C;
};
// The computation's inputs and result ((text, double) into double by default).
template <typename In, typename Out>
struct Computation {
    using slot = slot::Computation;
    using type = Types<In, Out>;
};
// No reversible computation, and so no `compute`.
struct NoComputation {
    using slot = slot::Computation;
    using type = void;
};
}  // namespace with

namespace detail {
template <typename O>
concept Option = requires { typename O::slot; typename O::type; };

template <typename Slot, typename Default, typename... Options>
struct Pick {
    using type = Default;
};
template <typename Slot, typename Default, typename First, typename... Rest>
struct Pick<Slot, Default, First, Rest...> {
    using type = std::conditional_t<std::is_same_v<typename First::slot, Slot>, typename First::type,
                                    typename Pick<Slot, Default, Rest...>::type>;
};

template <typename Slot, typename... Options>
constexpr std::size_t count_slot = (std::size_t{0} + ... + (std::is_same_v<typename Options::slot, Slot> ? 1 : 0));

// The holder types of a skeleton: its defaults, overridden by the options.
template <typename Record, typename StreamDefault, typename... Options>
struct Shape {
    static_assert((Option<Options> && ...), "a skeleton's extra arguments are kit::with options");
    static_assert(((count_slot<typename Options::slot, Options...> == 1) && ...), "each option is named once");

    template <typename Slot, typename Default>
    using pick = typename Pick<Slot, Default, Options...>::type;

    using entry = pick<with::slot::Entry, Record>;
    using prune_key = pick<with::slot::PruneKey, std::string>;
    using stream = pick<with::slot::Stream, StreamDefault>;
    using changes = pick<with::slot::Changes, with::Types<std::string, std::string>>;
    using cell = pick<with::slot::Cell, double>;
    using computation = pick<with::slot::Computation, with::Types<compute::Input, double>>;
};

// Stands where a module has no computation.
struct NoHolder {};

template <typename Types>
struct ComputationFor {
    using type = Computation<typename Types::in, typename Types::out>;
};
template <>
struct ComputationFor<void> {
    using type = NoHolder;
};
}  // namespace detail

// The holders the report and window skeletons share; the shape gives their types.
template <typename Self, typename A, typename K, typename V, typename Record, typename Shape, Layout L>
struct Holders : Module<Self, A> {
    using StreamIn = typename Shape::stream::in;
    using StreamOut = typename Shape::stream::out;
    using ComputationHolder = typename detail::ComputationFor<typename Shape::computation>::type;

    template <typename Fold>
    TESSIK_START_UP Holders(const Params<L>& p, Fold fold, StreamOut initial)
        : cache(p.cache_capacity),
          checkpoints(p.levels, p.level_capacity),
          computation(make_computation(p)),
          stream(p.batch_size, std::move(fold), std::move(initial)),
          pruned(p.prune_limit, p.max_age) {
        if (p.dedup) dedup.emplace();
        if (p.matrix) matrix.emplace(typename Shape::cell{});
        if (p.compressed) compressed.emplace();
        if (p.codec) codec.emplace(p.codec->entries, p.codec->dimension);
    }

    Cache<K, V> cache;
    History<Record> checkpoints;
    ComputationHolder computation;  // NoHolder where the module has none
    Stream<StreamIn, StreamOut> stream;
    ChangeLog<typename Shape::changes::in, typename Shape::changes::out> diffs;
    Pruned<typename Shape::entry, typename Shape::prune_key> pruned;
    std::optional<Dedup<>> dedup;
    std::optional<Matrix<typename Shape::cell>> matrix;
    std::optional<Blobs> compressed;
    std::optional<Codec> codec;

private:
    // Returned as a prvalue, so the locked holder is built in place.
    static ComputationHolder make_computation(const Params<L>& p) {
        if constexpr (std::is_same_v<ComputationHolder, detail::NoHolder>) {
            static_assert(!requires { Self::compute; }, "a module without a computation declares no `compute`");
            return detail::NoHolder{};
        } else {
            return ComputationHolder(Self::compute, p.history_limit);
        }
    }
};

// Report skeleton: a history of report records and, unless an option says otherwise, a stream of
// doubles into a double that starts at `params.initial`.
template <typename Self, typename A, typename K, typename V, typename Record, typename... Options>
struct Report : Holders<Self, A, K, V, Record, detail::Shape<Record, with::Types<double, double>, Options...>,
                        Layout::Report> {
    TESSIK_START_UP explicit Report(const ReportParams& p = Self::params) : Report::Holders(p, Self::fold, initial_of(p)) {}

private:
    static auto initial_of(const ReportParams& p) {
        using Out = typename Report::StreamOut;
        if constexpr (std::is_same_v<Out, double>) {
            return p.initial;
        } else {
            return Out{};
        }
    }
};

// Window-summary skeleton: a history of window summaries and, unless an option says otherwise, a
// stream of event values folded into one summary, which has a 64-bit `count`.
template <typename Self, typename A, typename K, typename V, typename Summary, typename... Options>
struct Window : Holders<Self, A, K, V, Summary, detail::Shape<Summary, with::Types<std::uint64_t, Summary>, Options...>,
                        Layout::Window> {
    TESSIK_START_UP explicit Window(const WindowParams& p = Self::params)
        : Window::Holders(p, window_fold(), typename Window::StreamOut{}) {}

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
    TESSIK_START_UP explicit SmallEngine(std::size_t capacity = Self::cache_capacity) : cache(capacity) {}
    Cache<K, V> cache;
};

}  // namespace tessik_core::kit
