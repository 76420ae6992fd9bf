/*
 * Fills the analyzer's ports at construction, turning each kPortTable row into a port and protocol
 * pair.
 */
#include "tessik_network/protocol_analyzer.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_network::protocol_analyzer {

TESSIK_START_UP ProtocolAnalyzer::ProtocolAnalyzer() {
    kit::load(ports, kPortTable, [](const PortRow& r) { return std::pair{r.port, r.protocol}; });
}

}  // namespace tessik_network::protocol_analyzer
