#pragma once
// Inspects the IoT protocols on the wire (MQTT, CoAP and others).
#include <cstdint>
#include <string>

namespace tessik_iot::protocol_analyzer {

struct ProtocolEvent {
    std::string device;
    std::uint16_t port = 0;
    std::uint64_t bytes = 0;
    std::int64_t seen_at = 0;
};

}  // namespace tessik_iot::protocol_analyzer
