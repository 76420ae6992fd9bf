/*
 * Copies the built-in vulnerability table into each new scanner's own list, turning the string
 * views of every row into owned strings.
 */
#include "tessik_supply_chain/dependency_scanner.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_supply_chain::dependency_scanner {

TESSIK_START_UP DependencyScanner::DependencyScanner() {
    kit::load(vulnerabilities, kVulnerabilities, [](const VulnRow& r) {
        return VulnEntry{std::string(r.package), std::string(r.version), std::string(r.cve), r.level};
    });
}

}  // namespace tessik_supply_chain::dependency_scanner
