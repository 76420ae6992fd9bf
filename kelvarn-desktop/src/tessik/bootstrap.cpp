#include <array>
#include <string_view>

#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"

namespace app_lib::tessik {

namespace {
struct DomainEntry {
    std::string_view key;
    std::string_view display_name;
    DomainCatalogue build;  // null until the domain's engines exist; such a domain has no row
};

// The bootstrap order, which is also the order of the rows of get_status.
constexpr std::array<DomainEntry, 38> kDomains{{
    {"network", "Network Security", catalogue::network},
    {"endpoint", "Endpoint Protection", nullptr},
    {"dns", "DNS Security", catalogue::dns},
    {"email", "Email Security", nullptr},
    {"identity", "Identity & Access", nullptr},
    {"siem", "SIEM", nullptr},
    {"iot", "IoT Security", catalogue::iot},
    {"data", "Data Protection", catalogue::data},
    {"threat_intel", "Threat Intelligence", nullptr},
    {"forensics", "Digital Forensics", catalogue::forensics},
    {"vuln", "Vulnerability Mgmt", nullptr},
    {"web", "Web App Security", nullptr},
    {"container", "Container Security", catalogue::container},
    {"supply_chain", "Supply Chain", nullptr},
    {"compliance", "Compliance", catalogue::compliance},
    {"privacy", "Privacy", catalogue::privacy},
    {"ai", "AI Agent Security", catalogue::ai},
    {"deception", "Deception Tech", nullptr},
    {"browser", "Browser Security", nullptr},
    {"api", "API Security", nullptr},
    {"vpn", "VPN Security", catalogue::vpn},
    {"hardware", "Hardware Security", nullptr},
    {"exfiltration", "Data Exfiltration", nullptr},
    {"mgmt", "Management", catalogue::mgmt},
    {"selfprotect", "Self-Protection", nullptr},
    {"phishing", "Anti-Phishing", nullptr},
    {"crypto", "Cryptography", nullptr},
    {"resilience", "Resilience", nullptr},
    {"mobile", "Mobile Security", catalogue::mobile},
    {"darkweb", "Dark Web Intel", nullptr},
    {"ot", "OT/ICS Security", catalogue::ot},
    {"microseg", "Micro-Segmentation", catalogue::microseg},
    {"backup", "Backup Security", catalogue::backup},
    {"cloud", "Cloud Security", catalogue::cloud},
    {"time", "Time Security", nullptr},
    {"soceng", "Social Engineering", nullptr},
    {"regulatory", "Regulatory", catalogue::regulatory},
    {"ops", "Operations", catalogue::ops},
}};
}  // namespace

void build_domain(BootstrapLists& lists, std::string_view key, std::string_view display_name, DomainCatalogue build) {
    DomainBuilder builder(lists, key, display_name);
    build(builder);
    builder.finish();
}

DomainLists build_domain(std::string_view key, std::string_view display_name, DomainCatalogue build,
                         tessik_core::MetricsHandle metrics) {
    DomainLists out;
    BootstrapLists lists{out.domains, out.alert_sources, out.engines, std::move(metrics)};
    build_domain(lists, key, display_name, build);
    return out;
}

void bootstrap_all(std::vector<DomainStatus>& domains, std::vector<AlertSource>& alert_sources,
                   std::vector<HeldModule>& engines, tessik_core::MetricsHandle metrics) {
    BootstrapLists lists{domains, alert_sources, engines, std::move(metrics)};
    for (const auto& entry : kDomains) {
        if (entry.build) build_domain(lists, entry.key, entry.display_name, entry.build);
    }
}

}  // namespace app_lib::tessik
