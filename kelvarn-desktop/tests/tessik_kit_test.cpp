// Modules declared on the kit go through the catalogue builder, and every library's alert record
// reaches the dashboard through the one adapter.
#include <gtest/gtest.h>

#include <tuple>
#include <typeinfo>
#include <type_traits>

#include <tessik_ai/types.hpp>
#include <tessik_api/types.hpp>
#include <tessik_backup/types.hpp>
#include <tessik_browser/types.hpp>
#include <tessik_cloud/types.hpp>
#include <tessik_compliance/types.hpp>
#include <tessik_container/types.hpp>
#include <tessik_core/kit/skeletons.hpp>
#include <tessik_core/kit/skip_record.hpp>
#include <tessik_crypto/types.hpp>
#include <tessik_darkweb/types.hpp>
#include <tessik_data/types.hpp>
#include <tessik_deception/types.hpp>
#include <tessik_dns/types.hpp>
#include <tessik_email/types.hpp>
#include <tessik_endpoint/types.hpp>
#include <tessik_exfiltration/types.hpp>
#include <tessik_forensics/types.hpp>
#include <tessik_hardware/types.hpp>
#include <tessik_identity/types.hpp>
#include <tessik_iot/types.hpp>
#include <tessik_mgmt/types.hpp>
#include <tessik_microseg/types.hpp>
#include <tessik_mobile/types.hpp>
#include <tessik_network/types.hpp>
#include <tessik_ops/types.hpp>
#include <tessik_ot/types.hpp>
#include <tessik_phishing/types.hpp>
#include <tessik_privacy/types.hpp>
#include <tessik_regulatory/types.hpp>
#include <tessik_resilience/types.hpp>
#include <tessik_selfprotect/types.hpp>
#include <tessik_siem/types.hpp>
#include <tessik_soceng/types.hpp>
#include <tessik_supply_chain/types.hpp>
#include <tessik_threat_intel/types.hpp>
#include <tessik_time/types.hpp>
#include <tessik_vpn/types.hpp>
#include <tessik_vuln/types.hpp>
#include <tessik_web/types.hpp>

#include "tessik/backend.hpp"
#include "tessik/catalogue.hpp"
#include "common/log.hpp"

namespace probe {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Stands in for a module's own report type in the last template argument of kit::Report. No test
// here reads its counter.
struct ProbeReport {
    std::uint64_t checks = 0;
};

// A report module of the DNS library whose constructor leaves some alerts behind.
struct Resolver : kit::Report<Resolver, tessik_dns::types::DnsAlert, std::string, double, ProbeReport> {
    // Two entries, so Resolver adds two of the three components the catalogue test counts, and
    // Collector adds the third.
    static constexpr auto components = kit::components({{"probe_cache", 4_MiB}, {"probe_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 1'000, .prune_limit = 5'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    // Fills the alert list during construction, so the alerts are already there when the builder
    // takes the module and a fetch can show them without any call to the module.
    explicit Resolver(int alerts) {
        // The list is reached only through write, which passes it to the callback by reference;
        // the pushes must therefore stay inside the lambda.
        alert_list.write([&](auto& list) {
            for (int i = 0; i < alerts; ++i) {
                // Each alert differs in title, time and severity so that a mix-up in order or
                // field shows. With four alerts, i = 0 gives time 10 and severity 0, and i = 3
                // gives time 7 and severity 3, which the test expects as "Low" and "Critical". The
                // remainder keeps the cast within the four levels for larger counts.
                list.push_back({.component = "resolver", .title = "t" + std::to_string(i), .details = "d",
                                .notes = {"kept", "back"}, .timestamp = 10 - i,
                                .severity = static_cast<kit::Severity>(i % 4)});
            }
        });
    }
};

// A held module with accounting and no alerts.
struct Collector : kit::SmallEngine<Collector, kit::NoAlerts, std::uint64_t, std::string> {
    // NoAlerts takes the place of a record type, so this module is registered through held and not
    // through alert_source.
    static constexpr auto components = kit::components({{"probe_collector", 1_MiB}});
    static constexpr std::size_t cache_capacity = 100;
};

// A module without a component table, built without accounting.
struct Quiet : kit::SmallEngine<Quiet, tessik_endpoint::types::EndpointAlert, std::string, bool> {
    // No components member is declared here, so this module adds nothing to the metrics report,
    // though it still counts as a module of the domain.
    static constexpr std::size_t cache_capacity = 10;
};
}  // namespace probe

namespace {
using namespace app_lib::tessik;

TEST(KitCatalogue, KitModulesRegisterThroughTheBuilder) {
    auto metrics = tessik_core::MemoryMetrics::create(kMemoryBudget);
    // Registers two alert sources and one held module. The 4 after the display name is the
    // constructor argument of Resolver, which makes it start with four alerts.
    auto [rows, sources, held] = build_domain("dns", "DNS Security", [](DomainBuilder& b) {
        b.alert_source<probe::Resolver>("Probe Resolver", 4)
            .held<probe::Collector>()
            .alert_source<probe::Quiet>("Quiet");
    }, metrics);

    // The count of 3 covers both kinds of registration: Resolver and Quiet as sources, and
    // Collector as a held module.
    EXPECT_EQ(rows, (std::vector<DomainStatus>{{"dns", "DNS Security", true, 3}}));
    EXPECT_EQ(held.size(), 1u);
    const auto report = metrics->report();
    // probe_cache and probe_audit from Resolver plus probe_collector from Collector make three;
    // Quiet has no table and adds none.
    ASSERT_EQ(report.components.size(), 3u);
    // Registering a component sets its budget without charging any use, so the total stays at zero
    // even though Resolver already holds four alerts.
    EXPECT_EQ(metrics->total_used(), 0u);

    // An assertion that stops the test, because the lines below index into sources and would read
    // past the end if one were missing.
    ASSERT_EQ(sources.size(), 2u);
    const auto alerts = sources[0].fetch();
    ASSERT_EQ(alerts.size(), 4u);
    EXPECT_EQ(alerts[0], (UnifiedAlert{10, "Low", "dns", "resolver", "t0", "d"}));
    EXPECT_EQ(alerts[3], (UnifiedAlert{7, "Critical", "dns", "resolver", "t3", "d"}));
    // A second fetch returns the same alerts, so reading a source must not drain the module's
    // list.
    EXPECT_EQ(sources[0].fetch(), alerts);
    EXPECT_TRUE(sources[1].fetch().empty());
}

// The record of every library that has alert sources, in the order of their domains.
using AlertRecords = std::tuple<
    tessik_endpoint::types::EndpointAlert, tessik_dns::types::DnsAlert, tessik_email::types::EmailAlert,
    tessik_identity::types::IdentityAlert, tessik_iot::types::IoTAlert, tessik_data::types::DataAlert,
    tessik_threat_intel::types::ThreatAlert, tessik_forensics::types::ForensicAlert, tessik_vuln::types::VulnAlert,
    tessik_web::types::WebAlert, tessik_container::types::ContainerAlert,
    tessik_supply_chain::types::SupplyChainAlert, tessik_compliance::types::ComplianceAlert,
    tessik_privacy::types::PrivacyAlert, tessik_ai::types::AiAlert, tessik_deception::types::DeceptionAlert,
    tessik_browser::types::BrowserAlert, tessik_api::types::ApiAlert, tessik_vpn::types::VpnAlert,
    tessik_hardware::types::HardwareAlert, tessik_exfiltration::types::ExfilAlert, tessik_mgmt::types::MgmtAlert,
    tessik_selfprotect::types::SelfProtectAlert, tessik_phishing::types::PhishingAlert,
    tessik_crypto::types::CryptoAlert, tessik_resilience::types::ResilienceAlert, tessik_mobile::types::MobileAlert,
    tessik_darkweb::types::DarkwebAlert, tessik_ot::types::OtAlert, tessik_microseg::types::MicrosegAlert,
    tessik_backup::types::BackupAlert, tessik_cloud::types::CloudAlert, tessik_time::types::TimeAlert,
    tessik_soceng::types::SocengAlert, tessik_regulatory::types::RegulatoryAlert, tessik_ops::types::OpsAlert>;
// Pins the length of the list, so that adding or dropping a record type has to be done here on
// purpose.
static_assert(std::tuple_size_v<AlertRecords> == 36);

// Counts how often X stands among T. The leading 0 gives the fold a value when the pack is empty.
template <typename X, typename... T>
constexpr std::size_t occurrences = (0 + ... + (std::is_same_v<X, T> ? 1 : 0));
// The inner T... expands to the whole list while the outer fold walks its members. For <A, B, A>
// the count for A is 2, so the result is false. Taking a pointer lets the types be deduced without
// building a tuple.
template <typename... T>
constexpr bool each_once(std::tuple<T...>*) {
    return (... && (occurrences<T, T...> == 1));
}
// The null pointer only carries the type for deduction and is never dereferenced.
static_assert(each_once(static_cast<AlertRecords*>(nullptr)), "every library has a record type of its own");
static_assert(std::is_same_v<tessik_network::types::Severity, tessik_endpoint::types::Severity>);
// Satisfied when a.severity is a valid expression, whatever its type.
template <typename A>
concept HasSeverity = requires(A a) { a.severity; };
// expect_unified reads and sets severity, so SiemAlert, which has no such member, could not go in
// AlertRecords.
static_assert(!HasSeverity<tessik_siem::types::SiemAlert> && HasSeverity<tessik_network::types::Alert>);

// Checks one record type through unify. The failed assertion inside returns from this function
// alone, so the remaining types are still checked, and the trace names the type that failed.
template <typename Record>
void expect_unified(std::string_view domain) {
    SCOPED_TRACE(typeid(Record).name());
    Record r{};  // at the library's lowest severity
    r.component = "comp";
    r.details = "det";
    // A negative time shows that the adapter carries the sign through unchanged.
    r.timestamp = -3;
    using S = decltype(r.severity);
    // Two copies that differ in severity alone, so both ends of the library's scale are checked in
    // one call.
    std::vector<Record> list{r, r};
    list[1].severity = S::Critical;
    const auto unified = unify(list, domain);
    ASSERT_EQ(unified.size(), 2u);
    // The lowest level is called "Info" on the five-level scale and "Low" on the others, so the
    // expected name depends on the type of the severity member.
    const std::string low = std::is_same_v<S, tessik_core::kit::FiveLevelSeverity> ? "Info" : "Low";
    // The title was never set, so it must come out empty and not be filled from the component or
    // the details.
    EXPECT_EQ(unified[0], (UnifiedAlert{-3, low, std::string(domain), "comp", "", "det"}));
    EXPECT_EQ(unified[1].severity, "Critical");
}

TEST(KitTypes, EveryLibraryRecordUnifiesWithItsSeverityName) {
    // The records are taken by value so that decltype gives the plain type; a reference type could
    // not be created with Record r{}. The comma fold runs the checks in tuple order.
    std::apply([](auto... records) { (expect_unified<decltype(records)>("threat_intel"), ...); }, AlertRecords{});
}

// A rule skipped while the backend is built has no log to go to; once the facility is installed,
// skipped rules reach it as warnings under the module's target.
TEST(KitSkipRecord, WarningsReachTheInstalledLogFacility) {
    std::vector<std::string> lines;
    tessik_core::kit::SkipRecord record;
    record.add("1", "early", "probe::rules", "before the facility");
    // The callback captures lines by reference, so lines has to outlive the installation; it is
    // declared first and the facility is removed before the test ends.
    app_lib::log::install([&](app_lib::log::Level level, std::string_view target, std::string_view message) {
        lines.push_back(fmt::format("{} {} {}", static_cast<int>(level), target, message));
    }, app_lib::log::Level::Warn);
    record.add("2", "late", "probe::rules", "rule 2 skipped");
    app_lib::log::uninstall();
    record.add("3", "after", "probe::rules", "after the facility");
    // The leading 2 is the numeric value of Warn, not the rule's number. The first and third rules
    // left no line, as no facility was installed when they were added.
    EXPECT_EQ(lines, (std::vector<std::string>{"2 probe::rules rule 2 skipped"}));
    // Entries are kept whether or not a log was there to receive them.
    EXPECT_EQ(record.entries().size(), 3u);
}
}  // namespace
