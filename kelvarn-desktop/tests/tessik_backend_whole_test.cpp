// The whole backend as start-up builds it: every domain row and every module in bootstrap order, with
// how it is registered and the arguments its catalogue line passes, against the catalogue fixture;
// every source empty; and the shared accounting with every component registered and nothing used.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <tessik_testing/golden.hpp>

#include "tessik/backend.hpp"
#include "tessik/catalogue.hpp"

using namespace app_lib::tessik;

namespace {

TEST(WholeBackend, CatalogueAsBuilt) {
    std::vector<DomainStatus> domains;
    std::vector<AlertSource> sources;
    std::vector<HeldModule> engines;
    std::vector<BuiltModule> built;
    bootstrap_all(domains, sources, engines, tessik_core::MemoryMetrics::create(kMemoryBudget), &built);

    golden::Tables t;
    t.add_all("domains", domains,
              [](const DomainStatus& d) { return golden::row(d.domain, d.display_name, d.enabled, d.module_count); });
    t.add_all("modules", built, [](const BuiltModule& m) {
        return golden::row(m.domain, m.held ? "held" : "alert source", m.held ? "-" : m.name, m.type, m.arguments);
    });
    golden::expect_fixture(t, "catalogue.txt");

    // The lists the backend keeps are the records': the sources in order, then the held modules.
    std::vector<std::pair<std::string, std::string>> want_sources, got_sources;
    std::size_t held = 0;
    for (const BuiltModule& m : built) {
        if (m.held) {
            ++held;
        } else {
            want_sources.emplace_back(m.domain, m.name);
        }
    }
    for (const AlertSource& s : sources) got_sources.emplace_back(s.domain, s.name);
    EXPECT_EQ(got_sources, want_sources);
    EXPECT_EQ(engines.size(), held);
}

TEST(WholeBackend, EverySourceStartsEmpty) {
    auto backend = TessikBackend::create();
    EXPECT_EQ(backend->alert_sources().size(), 238u);
    EXPECT_EQ(backend->held_module_count(), 27u);
    for (const auto& source : backend->alert_sources()) {
        EXPECT_TRUE(source.fetch().empty()) << source.domain << " " << source.name;
    }
}

TEST(WholeBackend, AccountingHoldsEveryComponentAndNothingUsed) {
    auto backend = TessikBackend::create();
    const auto& metrics = *backend->metrics();
    const auto report = metrics.report();
    std::uint64_t bytes = 0;
    for (const auto& c : report.components) bytes += c.budget;
    EXPECT_EQ(report.components.size(), 363u);
    EXPECT_EQ(bytes, 1'390'673'920u);
    EXPECT_EQ(metrics.total_budget(), 536'870'912u);
    EXPECT_EQ(metrics.total_used(), 0u);
}

}  // namespace
