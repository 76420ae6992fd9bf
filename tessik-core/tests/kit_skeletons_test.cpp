// The skeletons build their holders from the declared parameters, defaults where none are given.
#include "tessik_core/kit/alert.hpp"
#include "tessik_core/kit/skeletons.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>

namespace {

namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;
using tessik_core::tiered_cache::Tier;
using ProbeAlert = kit::Alert<struct ProbeLibrary>;

struct ProbeReport {
    std::uint64_t checks = 0;
};
struct ProbeRecord {
    std::string name;
    std::uint64_t seen = 0;
};
struct ProbeSummary {
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
};

// Every default of the report skeleton.
struct PlainReport : kit::Report<PlainReport, ProbeAlert, std::string, double, ProbeReport, kit::with::Entry<ProbeRecord>> {
    static constexpr auto components = kit::components({{"plain_cache", 2_MiB}, {"plain_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::Mean compute{.empty = 100};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

// Every parameter away from its default.
struct TunedReport : kit::Report<TunedReport, ProbeAlert, std::uint64_t, std::string, ProbeReport> {
    static constexpr auto components = kit::components({{"tuned_cache", 1_MiB}, {"tuned_audit", 64_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 1'000,
                                              .levels = 6,
                                              .level_capacity = 10,
                                              .history_limit = 8'192,
                                              .batch_size = 512,
                                              .initial = 100.0,
                                              .prune_limit = 500'000,
                                              .max_age = 600s,
                                              .dedup = false,
                                              .compressed = false};
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100};
    static constexpr kit::fold::RunningMaximum fold{};
    kit::Counters<11> counters{};
};

struct Events : kit::Window<Events, ProbeAlert, std::uint32_t, ProbeRecord, ProbeSummary, kit::with::Entry<ProbeRecord>,
                            kit::with::Cell<float>> {
    static constexpr auto components = kit::components({{"events_cache", 8_MiB}, {"events_audit", 256_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 50'000, .level_capacity = 10, .prune_limit = 50'000,
                                              .max_age = 3'600s};
    static constexpr kit::compute::PercentAbove compute{.t = 0};
};

// A module whose capacity comes from its constructor.
struct Sized : kit::Window<Sized, kit::NoAlerts, std::string, std::uint64_t, ProbeSummary> {
    static constexpr kit::compute::PercentZero compute{};
    static constexpr kit::fold::LastBatchSize fold{};
    explicit Sized(std::size_t n) : Window({.cache_capacity = n, .prune_limit = n, .max_age = 600s}) {}
};

struct Filter : kit::SmallEngine<Filter, ProbeAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"probe_filter", 4_MiB}});
    static constexpr std::size_t cache_capacity = 200'000;
    kit::Locked<kit::Map<std::string, std::string>> rewrites;
    kit::Counters<2> counters{};
};

template <typename M>
std::size_t cache_total(const M& m) {
    return m.cache.hot_capacity() + m.cache.warm_capacity() + m.cache.cold_capacity();
}

template <typename Compute, typename M>
const Compute* stored_compute(const M& m) {
    return m.computation.read([](const auto& c) { return c.compute()->template target<Compute>(); });
}

template <typename Fold, typename M>
const Fold* stored_fold(const M& m) {
    return m.stream.read([](const auto& s) { return s.reducer().template target<Fold>(); });
}

TEST(KitReport, DefaultsStandWhereTheModuleGivesNone) {
    PlainReport m;
    EXPECT_EQ(cache_total(m), 10'000u);
    EXPECT_EQ(m.cache.hot_capacity(), 3'819u);
    EXPECT_EQ(m.cache.name(), "");
    EXPECT_FALSE(m.cache.has_metrics());
    m.checkpoints.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 6u);
        ASSERT_EQ(h.levels().size(), 6u);
        EXPECT_EQ(h.levels()[0].capacity(), 64u);
        EXPECT_EQ(h.level_capacity(), 64u);
        EXPECT_EQ(h.checkpoint_count(), 0u);
        EXPECT_FALSE(h.merge().has_value());
    });
    m.computation.read([](const auto& c) {
        EXPECT_EQ(c.max_inputs(), 4'096u);
        EXPECT_TRUE(c.inputs().empty());
        EXPECT_FALSE(c.cached_result().has_value());
        EXPECT_FALSE(c.aux_compute().has_value());
    });
    ASSERT_NE(stored_compute<kit::compute::Mean>(m), nullptr);
    EXPECT_EQ(*stored_compute<kit::compute::Mean>(m), (kit::compute::Mean{.empty = 100}));
    m.stream.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 128u);
        EXPECT_EQ(s.buffer().capacity(), 128u);
        EXPECT_EQ(s.buffer().reserved(), 0u);  // room is taken at the first item
        EXPECT_EQ(s.accumulated(), 0.0);
        EXPECT_EQ(s.items_seen(), 0u);
    });
    ASSERT_NE(stored_fold<kit::fold::MovingAverage>(m), nullptr);
    EXPECT_EQ(*stored_fold<kit::fold::MovingAverage>(m), (kit::fold::MovingAverage{0.1, 0.9}));
    m.diffs.read([](const auto& d) {
        EXPECT_EQ(d.snapshot_interval(), 64u);
        EXPECT_TRUE(d.auto_snapshot());
        EXPECT_TRUE(d.current().empty());
    });
    m.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 10'000u);
        EXPECT_EQ(p.entries().capacity(), 10'000u);
        EXPECT_EQ(p.pruned(), 0u);
        EXPECT_FALSE(p.max_age().has_value());
    });
    ASSERT_TRUE(m.dedup.has_value());
    m.dedup->read([](const auto& d) { EXPECT_EQ(d.total_inserts(), 0u); });
    ASSERT_TRUE(m.matrix.has_value());
    m.matrix->read([](const auto& x) {
        EXPECT_EQ(x.default_value(), 0.0);
        EXPECT_EQ(x.len(), 0u);
    });
    ASSERT_TRUE(m.compressed.has_value());
    EXPECT_TRUE(m.compressed->copy().empty());
    EXPECT_TRUE(m.alerts().empty());
    EXPECT_EQ(m.metrics, nullptr);
    EXPECT_TRUE(m.enabled);
}

TEST(KitReport, EveryParameterReachesItsHolder) {
    TunedReport m;
    EXPECT_EQ(cache_total(m), 1'000u);
    m.checkpoints.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 6u);
        EXPECT_EQ(h.level_capacity(), 10u);
        EXPECT_EQ(h.levels()[5].capacity(), 10u);
    });
    m.computation.read([](const auto& c) { EXPECT_EQ(c.max_inputs(), 8'192u); });
    ASSERT_NE(stored_compute<kit::compute::PercentBelow>(m), nullptr);
    EXPECT_EQ(stored_compute<kit::compute::PercentBelow>(m)->t, 0.5);
    m.stream.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 512u);
        EXPECT_EQ(s.buffer().capacity(), 512u);
        EXPECT_EQ(s.accumulated(), 100.0);
    });
    EXPECT_NE(stored_fold<kit::fold::RunningMaximum>(m), nullptr);
    m.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 500'000u);
        EXPECT_EQ(p.entries().reserved(), 0u);
        ASSERT_TRUE(p.max_age().has_value());
        EXPECT_EQ(*p.max_age(), std::chrono::seconds(600));
    });
    EXPECT_FALSE(m.dedup.has_value());
    EXPECT_FALSE(m.compressed.has_value());
    EXPECT_FALSE(m.codec.has_value());
    EXPECT_EQ(m.counters, kit::Counters<11>{});
}

TEST(KitWindow, SummaryStreamAndMatrixCells) {
    Events m;
    EXPECT_EQ(cache_total(m), 50'000u);
    m.checkpoints.read([](const auto& h) { EXPECT_EQ(h.level_capacity(), 10u); });
    m.stream.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 64u);
        EXPECT_EQ(s.buffer().capacity(), 64u);
        EXPECT_EQ(s.accumulated().count, 0u);
        EXPECT_EQ(s.accumulated().bytes, 0u);
    });
    EXPECT_NE(stored_fold<kit::fold::BatchCount>(m), nullptr);  // a window counts batches by default
    EXPECT_EQ(*stored_compute<kit::compute::PercentAbove>(m), (kit::compute::PercentAbove{.t = 0}));
    m.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 50'000u);
        EXPECT_EQ(*p.max_age(), std::chrono::seconds(3'600));
    });
    ASSERT_TRUE(m.matrix.has_value());
    m.matrix->read([](const auto& x) {
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(x.default_value())>, float>);
        EXPECT_EQ(x.default_value(), 0.0f);
    });
    EXPECT_TRUE(m.dedup.has_value());
    EXPECT_TRUE(m.compressed.has_value());

    Sized s(4'096);
    EXPECT_EQ(cache_total(s), 4'096u);
    s.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 4'096u);
        EXPECT_EQ(*p.max_age(), std::chrono::seconds(600));
    });
    EXPECT_NE(stored_fold<kit::fold::LastBatchSize>(s), nullptr);
}

TEST(KitSmallEngine, CacheAndOwnMembersOnly) {
    Filter m;
    EXPECT_EQ(cache_total(m), 200'000u);
    EXPECT_EQ(m.cache.reserved(Tier::Hot), 0u);
    EXPECT_TRUE(m.rewrites.copy().empty());
    EXPECT_EQ(m.counters, (kit::Counters<2>{0, 0}));
    EXPECT_TRUE(m.alerts().empty());
    EXPECT_TRUE(m.enabled);
    EXPECT_EQ(m.metrics, nullptr);
}

// Each option of a skeleton, on a module of its own.
struct Packet {
    std::uint32_t bytes = 0;
};
struct Traffic {
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
};
struct PacketFold {
    void operator()(Traffic& acc, std::span<const Packet> batch) const { acc.count += batch.size(); }
};

// Other stream types, no computation, a numeric pruning key.
struct Flows : kit::Window<Flows, kit::NoAlerts, std::string, Packet, Traffic, kit::with::Stream<Packet, Traffic>,
                           kit::with::NoComputation, kit::with::PruneKey<std::uint64_t>, kit::with::Entry<Packet>> {
    static constexpr kit::WindowParams params{.cache_capacity = 100};
    static constexpr PacketFold fold{};
};

// A change log keyed by a 32-bit number, a running sum of counts.
struct Shaper : kit::Report<Shaper, kit::NoAlerts, std::string, double, ProbeReport,
                            kit::with::Changes<std::uint32_t, std::uint64_t>, kit::with::Stream<std::uint64_t, std::uint64_t>> {
    static constexpr kit::ReportParams params{.cache_capacity = 100};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::WrappingSum fold{};
};

// Without matrix, dedup store and blob list, with a codec; an integer computation.
struct Reduced : kit::Report<Reduced, kit::NoAlerts, std::string, double, ProbeReport,
                             kit::with::Computation<kit::compute::IntegerInput, std::uint32_t>> {
    static constexpr kit::ReportParams params{.cache_capacity = 100, .dedup = false, .compressed = false,
                                              .matrix = false, .codec = kit::CodecSize{128, 12}};
    static constexpr kit::compute::IntegerMean compute{.empty = 7};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

TEST(KitOptions, EachOptionShapesItsHolder) {
    Flows flows;
    static_assert(std::is_same_v<decltype(flows.computation), kit::detail::NoHolder>);
    static_assert(std::is_same_v<decltype(flows.pruned), kit::Pruned<Packet, std::uint64_t>>);
    static_assert(std::is_same_v<decltype(flows.stream), kit::Stream<Packet, Traffic>>);
    flows.stream.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 64u);
        EXPECT_EQ(s.accumulated().count, 0u);
    });
    EXPECT_NE(stored_fold<PacketFold>(flows), nullptr);
    EXPECT_TRUE(flows.matrix.has_value());

    Shaper shaper;
    static_assert(std::is_same_v<decltype(shaper.diffs), kit::ChangeLog<std::uint32_t, std::uint64_t>>);
    shaper.stream.read([](const auto& s) { EXPECT_EQ(s.accumulated(), 0u); });
    EXPECT_NE(stored_fold<kit::fold::WrappingSum>(shaper), nullptr);

    Reduced reduced;
    EXPECT_FALSE(reduced.matrix.has_value());
    EXPECT_FALSE(reduced.dedup.has_value());
    EXPECT_FALSE(reduced.compressed.has_value());
    ASSERT_TRUE(reduced.codec.has_value());
    reduced.codec->read([](const auto& c) {
        EXPECT_EQ(c.k(), 128u);
        EXPECT_EQ(c.dim(), 12u);
        EXPECT_EQ(c.codebook().capacity(), 128u);
    });
    const kit::compute::IntegerInput in[] = {{"a", 3}, {"b", 4}};
    EXPECT_EQ(reduced.computation.read([&](const auto& c) { return (*c.compute())(in); }), 3u);
    EXPECT_EQ(reduced.computation.read([&](const auto& c) { return (*c.compute())({}); }), 7u);
}

template <typename P>
constexpr bool sets_initial = requires { P{.initial = 1.0}; };

TEST(KitParams, DesignatedDefaultsPerLayout) {
    EXPECT_EQ(kit::ReportParams{}.batch_size, 128u);
    EXPECT_EQ(kit::WindowParams{}.batch_size, 64u);
    EXPECT_EQ(kit::ReportParams{}.initial, 0.0);
    // A window summary's start is not a parameter: setting `initial` does not compile.
    static_assert(sets_initial<kit::ReportParams>);
    static_assert(!sets_initial<kit::WindowParams>);
}

}  // namespace
