// The whole backend as start-up builds it: the 38 domain rows in bootstrap order, every alert source and
// held module, and the shared accounting with every component registered and nothing used.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tessik/backend.hpp"

using namespace app_lib::tessik;

namespace {

struct DomainRow {
    std::string key;
    std::string display;
    std::uint64_t modules;
    std::size_t sources;
};

const std::vector<DomainRow> kDomains = {
    {"network", "Network Security", 15, 0},       {"endpoint", "Endpoint Protection", 12, 12},
    {"dns", "DNS Security", 10, 8},               {"email", "Email Security", 12, 12},
    {"identity", "Identity & Access", 9, 9},      {"siem", "SIEM", 10, 0},
    {"iot", "IoT Security", 9, 9},                {"data", "Data Protection", 9, 9},
    {"threat_intel", "Threat Intelligence", 7, 7}, {"forensics", "Digital Forensics", 7, 7},
    {"vuln", "Vulnerability Mgmt", 6, 6},         {"web", "Web App Security", 5, 5},
    {"container", "Container Security", 5, 5},    {"supply_chain", "Supply Chain", 5, 5},
    {"compliance", "Compliance", 5, 5},           {"privacy", "Privacy", 6, 6},
    {"ai", "AI Agent Security", 31, 31},          {"deception", "Deception Tech", 6, 6},
    {"browser", "Browser Security", 5, 5},        {"api", "API Security", 5, 5},
    {"vpn", "VPN Security", 4, 4},                {"hardware", "Hardware Security", 4, 4},
    {"exfiltration", "Data Exfiltration", 4, 4},  {"mgmt", "Management", 7, 7},
    {"selfprotect", "Self-Protection", 4, 4},     {"phishing", "Anti-Phishing", 4, 4},
    {"crypto", "Cryptography", 4, 4},             {"resilience", "Resilience", 4, 4},
    {"mobile", "Mobile Security", 5, 5},          {"darkweb", "Dark Web Intel", 4, 4},
    {"ot", "OT/ICS Security", 4, 4},              {"microseg", "Micro-Segmentation", 3, 3},
    {"backup", "Backup Security", 6, 6},          {"cloud", "Cloud Security", 8, 8},
    {"time", "Time Security", 3, 3},              {"soceng", "Social Engineering", 6, 6},
    {"regulatory", "Regulatory", 6, 6},           {"ops", "Operations", 6, 6},
};

TEST(WholeBackend, EveryDomainInBootstrapOrderWithItsModules) {
    auto backend = TessikBackend::create();
    const auto& rows = backend->domains();
    ASSERT_EQ(rows.size(), 38u);
    std::uint64_t modules = 0;
    std::size_t sources = 0;
    const auto& feed = backend->alert_sources();
    for (std::size_t i = 0; i < kDomains.size(); ++i) {
        const auto& want = kDomains[i];
        EXPECT_EQ(rows[i], (DomainStatus{want.key, want.display, true, want.modules})) << i;
        modules += want.modules;
        for (std::size_t s = 0; s < want.sources && sources + s < feed.size(); ++s) {
            EXPECT_EQ(feed[sources + s].domain, want.key) << "source " << sources + s;
        }
        sources += want.sources;
    }
    EXPECT_EQ(modules, 265u);
    EXPECT_EQ(sources, 238u);
    EXPECT_EQ(feed.size(), 238u);
    EXPECT_EQ(backend->held_module_count(), 27u);
    for (const auto& source : feed) EXPECT_TRUE(source.fetch().empty()) << source.domain << " " << source.name;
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
