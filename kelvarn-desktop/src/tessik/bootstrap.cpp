/*
 * Holds the table of domains and turns its entries into modules, alert sources and status rows.
 * For each entry a DomainBuilder is lent the shared lists, the entry's catalogue function
 * registers modules through it, and finish adds the row. A whole bootstrap and a single domain
 * built alone take the same path and differ only in who owns the lists.
 */
#include <array>
#include <span>
#include <string_view>

#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"

namespace app_lib::tessik {

namespace {
// The bootstrap order, which is also the order of the rows of get_status.
constexpr std::array<DomainEntry, 38> kDomains{{
    {"network", "Network Security", catalogue::network},
    {"endpoint", "Endpoint Protection", catalogue::endpoint},
    {"dns", "DNS Security", catalogue::dns},
    {"email", "Email Security", catalogue::email},
    {"identity", "Identity & Access", catalogue::identity},
    {"siem", "SIEM", catalogue::siem},
    {"iot", "IoT Security", catalogue::iot},
    {"data", "Data Protection", catalogue::data},
    {"threat_intel", "Threat Intelligence", catalogue::threat_intel},
    {"forensics", "Digital Forensics", catalogue::forensics},
    {"vuln", "Vulnerability Mgmt", catalogue::vuln},
    {"web", "Web App Security", catalogue::web},
    {"container", "Container Security", catalogue::container},
    {"supply_chain", "Supply Chain", catalogue::supply_chain},
    {"compliance", "Compliance", catalogue::compliance},
    {"privacy", "Privacy", catalogue::privacy},
    {"ai", "AI Agent Security", catalogue::ai},
    {"deception", "Deception Tech", catalogue::deception},
    {"browser", "Browser Security", catalogue::browser},
    {"api", "API Security", catalogue::api},
    {"vpn", "VPN Security", catalogue::vpn},
    {"hardware", "Hardware Security", catalogue::hardware},
    {"exfiltration", "Data Exfiltration", catalogue::exfiltration},
    {"mgmt", "Management", catalogue::mgmt},
    {"selfprotect", "Self-Protection", catalogue::selfprotect},
    {"phishing", "Anti-Phishing", catalogue::phishing},
    {"crypto", "Cryptography", catalogue::crypto},
    {"resilience", "Resilience", catalogue::resilience},
    {"mobile", "Mobile Security", catalogue::mobile},
    {"darkweb", "Dark Web Intel", catalogue::darkweb},
    {"ot", "OT/ICS Security", catalogue::ot},
    {"microseg", "Micro-Segmentation", catalogue::microseg},
    {"backup", "Backup Security", catalogue::backup},
    {"cloud", "Cloud Security", catalogue::cloud},
    {"time", "Time Security", catalogue::time},
    {"soceng", "Social Engineering", catalogue::soceng},
    {"regulatory", "Regulatory", catalogue::regulatory},
    {"ops", "Operations", catalogue::ops},
}};
}  // namespace

// The table has static storage, so the span stays valid for the whole process.
std::span<const DomainEntry> domain_table() { return kDomains; }

// The row must come last because it carries the number of modules counted during build: a
// catalogue with two alert_source calls and one held call gives a count of 3, two new alert
// sources and one new engine. If build throws, no row is added, though modules registered before
// that stay in the lists.
TESSIK_START_UP void build_domain(BootstrapLists& lists, std::string_view key, std::string_view display_name, DomainCatalogue build) {
    DomainBuilder builder(lists, key, display_name);
    build(builder);
    builder.finish();
}

// The lists here are references into the result, so the builder writes straight into what is
// returned. No record of the built modules is kept, as that pointer stays null.
DomainLists build_domain(std::string_view key, std::string_view display_name, DomainCatalogue build,
                         tessik_core::MetricsHandle metrics) {
    DomainLists out;
    BootstrapLists lists{out.domains, out.alert_sources, out.engines, std::move(metrics)};
    build_domain(lists, key, display_name, build);
    return out;
}

// Appends to the caller's vectors without clearing them. Starting from empty ones, row i of the
// domains matches entry i of the table: "network" is row 0 and "ops" row 37.
TESSIK_START_UP void bootstrap_all(std::vector<DomainStatus>& domains, std::vector<AlertSource>& alert_sources,
                   std::vector<HeldModule>& engines, tessik_core::MetricsHandle metrics,
                   std::vector<BuiltModule>* built) {
    BootstrapLists lists{domains, alert_sources, engines, std::move(metrics), built};
    for (const auto& entry : kDomains) build_domain(lists, entry.key, entry.display_name, entry.build);
}

}  // namespace app_lib::tessik
