#include "tessik_regulatory/pci_scanner.hpp"

#include <utility>

#include <tessik_core/kit/tables.hpp>

namespace tessik_regulatory::pci_scanner {

TESSIK_START_UP PciScanner::PciScanner() {
    // The title stays in the table; the map starts each requirement at zero with its weight.
    kit::load(requirement_map, requirements,
              [](const PciRequirement& r) { return std::pair{r.id, RequirementEntry{.weight = r.weight}}; });
}

}  // namespace tessik_regulatory::pci_scanner
