#include "tessik_regulatory/pci_scanner.hpp"

namespace tessik_regulatory::pci_scanner {

PciScanner::PciScanner() {
    requirement_map.write([](auto& map) {
        for (const auto& r : requirements) map.emplace(r.id, RequirementEntry{.weight = r.weight});
    });
}

}  // namespace tessik_regulatory::pci_scanner
