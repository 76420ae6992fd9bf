/*
 * Fills a new quarantine module's containment map from the fixed table, keyed by threat kind,
 * during construction.
 */
#include "tessik_resilience/auto_quarantine.hpp"

#include <utility>

#include <tessik_core/kit/tables.hpp>

namespace tessik_resilience::auto_quarantine {

TESSIK_START_UP AutoQuarantine::AutoQuarantine() {
    kit::load(containment, kContainmentTable, [](const CodeRow& r) { return std::pair{r.kind, r.containment}; });
}

}  // namespace tessik_resilience::auto_quarantine
