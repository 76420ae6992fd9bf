// The SIEM modules: no alert operation, what each size argument sizes, and the collector's clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include <tessik_core/tiered_cache.hpp>

#include "tessik_siem/alert_manager.hpp"
#include "tessik_siem/audit_trail.hpp"
#include "tessik_siem/compliance_logger.hpp"
#include "tessik_siem/correlation_engine.hpp"
#include "tessik_siem/dashboard_data.hpp"
#include "tessik_siem/log_collector.hpp"
#include "tessik_siem/log_forwarder.hpp"
#include "tessik_siem/log_parser.hpp"
#include "tessik_siem/log_storage.hpp"
#include "tessik_siem/report_generator.hpp"

namespace {

using namespace tessik_siem;
using tessik_core::pruning::Duration;

// Asks whether alerts() can be called on a const module; a missing member makes this false instead
// of a compile error.
template <typename M>
constexpr bool has_alerts = requires(const M& m) { m.alerts(); };
// The fold is true only if every listed module lacks the operation.
template <typename... M>
constexpr bool none_has_alerts = (!has_alerts<M> && ...);
// Checked while compiling, so a listed module that gains a callable alerts() stops the build
// before any test runs.
static_assert(none_has_alerts<correlation_engine::CorrelationEngine, alert_manager::AlertManager,
                              audit_trail::AuditTrail, compliance_logger::ComplianceLogger,
                              dashboard_data::DashboardData, log_collector::LogCollector,
                              log_forwarder::LogForwarder, log_parser::LogParser, log_storage::LogStorage,
                              report_generator::ReportGenerator>);

// Adds up the three tiers, so the tests pin the total capacity and not how it is split.
template <typename M>
std::size_t cache_total(const M& m) {
    return m.cache.hot_capacity() + m.cache.warm_capacity() + m.cache.cold_capacity();
}
// Returns the pruning map's limit and, on each call, also expects the entries' capacity to equal
// it. EXPECT_EQ fits here because it carries on after a failure; ASSERT_EQ would need a lambda
// that returns void.
template <typename M>
std::size_t prune_limit(const M& m) {
    return m.pruned.read([](const auto& p) {
        EXPECT_EQ(p.entries().capacity(), p.max_entries());
        return p.max_entries();
    });
}

// The collector's window is its capacity up to 8192; nothing else follows the argument.
TEST(SiemSizing, CollectorWindow) {
    struct Case {
        std::uint64_t capacity;
        std::size_t window;
    };
    // The cases surround the cap: 8'192 passes unchanged, 8'193 is the first value cut down, 5'000
    // passes through and 0 stays 0.
    for (const auto c : {Case{10'000, 8'192}, Case{8'192, 8'192}, Case{8'193, 8'192}, Case{5'000, 5'000}, Case{0, 0}}) {
        SCOPED_TRACE(c.capacity);
        const auto m = std::make_shared<log_collector::LogCollector>(c.capacity);
        m->stream.read([&](const auto& s) {
            EXPECT_EQ(s.batch_size(), c.window);
            EXPECT_EQ(s.buffer().capacity(), c.window);
            // Nothing is reserved yet, so the window is a limit and not memory taken at
            // construction.
            EXPECT_EQ(s.buffer().reserved(), 0u);
        });
        // The field keeps the argument as given: 10'000 stays 10'000 although the window is 8'192.
        EXPECT_EQ(m->capacity, c.capacity);
        EXPECT_EQ(cache_total(*m), 10'000u);
        EXPECT_EQ(prune_limit(*m), 10'000u);
    }
}

TEST(SiemSizing, EachArgumentSizesWhatItShould) {
    // The argument differs from the fixed cache size of 10'000, so passing it to the wrong one
    // would show.
    const auto logger = std::make_shared<compliance_logger::ComplianceLogger>(20'000);
    EXPECT_EQ(prune_limit(*logger), 20'000u);
    EXPECT_EQ(cache_total(*logger), 10'000u);
    EXPECT_EQ(logger->capacity, 20'000u);

    const auto forwarder = std::make_shared<log_forwarder::LogForwarder>(5'000);
    EXPECT_EQ(prune_limit(*forwarder), 5'000u);
    EXPECT_EQ(cache_total(*forwarder), 1'000u);

    // Here a single argument must reach both the cache and the pruning map.
    const auto manager = std::make_shared<alert_manager::AlertManager>(3'000);
    EXPECT_EQ(prune_limit(*manager), 3'000u);
    EXPECT_EQ(cache_total(*manager), 3'000u);
    EXPECT_EQ(manager->capacity, 3'000u);

    const auto trail = std::make_shared<audit_trail::AuditTrail>(4'000);
    EXPECT_EQ(prune_limit(*trail), 4'000u);
    EXPECT_EQ(cache_total(*trail), 4'000u);
    EXPECT_EQ(trail->chain_version, 1u);

    const auto reports = std::make_shared<report_generator::ReportGenerator>(1'000);
    EXPECT_EQ(cache_total(*reports), 1'000u);
    EXPECT_EQ(reports->capacity, 1'000u);
}

TEST(SiemSizing, StorageRetentionIsThePruningAge) {
    // The two arguments differ, so swapping them would fail the checks below. 2'592'000 seconds
    // divided by 86'400 per day is 30 days.
    const auto storage = std::make_shared<log_storage::LogStorage>(100'000, 2'592'000);
    EXPECT_EQ(cache_total(*storage), 100'000u);
    EXPECT_EQ(prune_limit(*storage), 100'000u);
    EXPECT_EQ(storage->pruned.read([](const auto& p) { return p.max_age(); }),
              std::optional<Duration>(std::chrono::days(30)));
    EXPECT_EQ(storage->retention_secs, 2'592'000u);

    // A retention of 0 is an age of 0 s, not none; the largest saturates at the longest age.
    const auto zero = std::make_shared<log_storage::LogStorage>(10, 0);
    // Comparing with an optional that holds zero tells an age of 0 s from no age at all, which
    // would be an empty optional.
    EXPECT_EQ(zero->pruned.read([](const auto& p) { return p.max_age(); }), std::optional<Duration>(Duration::zero()));
    const auto largest = std::numeric_limits<std::uint64_t>::max();
    const auto forever = std::make_shared<log_storage::LogStorage>(10, largest);
    EXPECT_EQ(forever->pruned.read([](const auto& p) { return p.max_age(); }), std::optional<Duration>(Duration::max()));
    // Only the pruning age saturates; the field keeps the full argument.
    EXPECT_EQ(forever->retention_secs, largest);
}

TEST(SiemModules, CollectorStartTimeIsWholeSecondsOfConstruction) {
    // Rounds down to whole seconds like the value under test. With fractions kept, a reading of
    // 100.9 taken first would exceed a start time of 100.
    const auto seconds = [] {
        return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // Readings on both sides of the construction bracket the start time, so the test needs no fake
    // clock but relies on the system clock not being set back in between.
    const auto before = seconds();
    const auto m = std::make_shared<log_collector::LogCollector>(10'000);
    const auto after = seconds();
    EXPECT_GE(m->started_at, before);
    EXPECT_LE(m->started_at, after);
    EXPECT_FALSE(m->paused);
}

TEST(SiemModules, FixedFieldsAndLists) {
    const auto engine = std::make_shared<correlation_engine::CorrelationEngine>();
    EXPECT_EQ(engine->alert_limit, 10'000u);
    EXPECT_TRUE(engine->raised.read([](const auto& a) { return a.empty(); }));
    EXPECT_TRUE(engine->rules.read([](const auto& r) { return r.empty(); }));
    const auto dashboard = std::make_shared<dashboard_data::DashboardData>();
    EXPECT_EQ(dashboard->series_limit, 10'000u);
    // One sum covers six counters: they are unsigned, so no negative start value could cancel a
    // positive one.
    EXPECT_EQ(dashboard->total_events + dashboard->total_alerts + dashboard->open_alerts + dashboard->sources +
                  dashboard->rules + dashboard->updated_at,
              0u);
    // The temporary module lives until the end of the full expression, long enough for the read to
    // finish.
    EXPECT_TRUE(std::make_shared<alert_manager::AlertManager>(10)->managed.read([](const auto& a) { return a.empty(); }));
}

}  // namespace
