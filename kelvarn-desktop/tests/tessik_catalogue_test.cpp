// The catalogue builder, the alert adapter and the backend's start-up line.
#include <gtest/gtest.h>

#include <shared_mutex>

#include <fmt/format.h>

#include "common/log.hpp"
#include "tessik/backend.hpp"
#include "tessik/catalogue.hpp"

using namespace app_lib::tessik;

namespace probe {
// Builds a domain from small probe modules whose alerts are known in advance, then reads back what
// the builder produced: the status row, the alert sources, the held modules and the shared
// accounting. Fetching from a source shows how a module's own alert type becomes a UnifiedAlert.
// The last test swaps in a log writer around TessikBackend::create, first at Warn and then at
// Info, and must take it out again because the writer refers to a local vector.
enum class Severity : std::uint8_t { Low, Loud };
std::string_view severity_name(Severity s) { return s == Severity::Low ? "Low" : "Loud"; }
struct ProbeAlert {
    std::string component, title, details;
    std::int64_t timestamp;
    Severity severity;
    std::string extra;  // further fields are not carried over
};
struct Probe {
    explicit Probe(int n) {
        // Alert i is titled t followed by i and stamped -i, so Probe(2) holds t0 at 0 and t1 at
        // -1.
        for (int i = 0; i < n; ++i) list.push_back({"c", fmt::format("t{}", i), "", -i, Severity::Loud, "x"});
    }
    // Probe A and the held probe both register this one name, which is why the component count
    // below stays at 1.
    void with_metrics(tessik_core::MetricsHandle m) { m->register_component("probe_cache", 1024); metrics = m; }
    std::vector<ProbeAlert> alerts() const {
        std::shared_lock guard(lock);
        return list;
    }
    mutable std::shared_mutex lock;
    std::vector<ProbeAlert> list;
    tessik_core::MetricsHandle metrics;
};
// A module with no accounting of its own.
struct Silent : Probe {
    using Probe::Probe;
    // The deleted redeclaration hides the base's method, so a call on Silent would not compile and
    // the builder has to construct it without accounting.
    void with_metrics(tessik_core::MetricsHandle) = delete;
};
}  // namespace probe

namespace {

TEST(Catalogue, SourcesAndHeldModulesCountIntoTheRow) {
    auto metrics = tessik_core::MemoryMetrics::create(kMemoryBudget);
    auto [rows, sources, held] = build_domain("threat_intel", "Threat Intelligence", [](DomainBuilder& b) {
        b.alert_source<probe::Probe>("Probe A", 2)
            .alert_source<probe::Silent>("Probe B", 0)
            .held<probe::Probe>(1);
    }, metrics);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (DomainStatus{"threat_intel", "Threat Intelligence", true, 3}));
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].name, "Probe A");
    ASSERT_EQ(held.size(), 1u);
    // Every module that takes the accounting is given it, held ones too; the silent one is built without.
    EXPECT_EQ(metrics->component_count(), 1u);
    EXPECT_EQ(std::static_pointer_cast<const probe::Probe>(held[0])->metrics, metrics);

    const auto first = sources[0].fetch();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1], (UnifiedAlert{-1, "Loud", "threat_intel", "c", "t1", ""}));
    EXPECT_EQ(sources[0].fetch(), first);  // reading leaves the module as it was
    EXPECT_TRUE(sources[1].fetch().empty());
}

TEST(Backend, StartUpLineOnlyWhenTheFacilityAdmitsInfo) {
    std::vector<std::string> lines;
    auto writer = [&](app_lib::log::Level, std::string_view target, std::string_view msg) {
        lines.push_back(std::string(target) + " " + std::string(msg));
    };
    (void)TessikBackend::create();
    app_lib::log::install(writer, app_lib::log::Level::Warn);
    (void)TessikBackend::create();
    EXPECT_TRUE(lines.empty());
    app_lib::log::install(writer, app_lib::log::Level::Info);
    const auto before = utc_now_secs();
    auto b = TessikBackend::create();
    // The writer captures lines by reference, so it is removed before the ASSERT below can return
    // and end that vector's life.
    app_lib::log::uninstall();
    ASSERT_EQ(lines.size(), 1u);
    std::uint64_t modules = 0;
    for (const auto& d : b->domains()) modules += d.module_count;
    EXPECT_EQ(lines[0], fmt::format("app_lib::tessik Kelvarn: {} domains, {} modules loaded", b->domains().size(), modules));
    EXPECT_GE(b->start_time(), before);
    EXPECT_EQ(b->metrics()->total_budget(), 536870912u);
}

}  // namespace
