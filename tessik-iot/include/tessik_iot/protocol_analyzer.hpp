/*
 * Keeps a set of known ports and a list of observed traffic records, with one counter and an event
 * limit, on a small engine.
 */
#pragma once
// Inspects the IoT protocols on the wire (MQTT, CoAP and others).
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::protocol_analyzer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ProtocolEvent {
    std::string device;
    std::uint16_t port = 0;
    std::uint64_t bytes = 0;
    std::int64_t seen_at = 0;
};

struct ProtocolAnalyzer : kit::SmallEngine<ProtocolAnalyzer, types::IoTAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"protocol_analyzer", 8_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;
    kit::Locked<kit::Set<std::uint16_t>> known_ports;
    kit::Locked<std::vector<ProtocolEvent>> events;
    kit::Counters<1> counters{};
    // A plain member that the events vector knows nothing about: code that appends has to apply
    // it. Unlike cache_capacity, it can differ between instances.
    std::uint64_t max_events = 50'000;
};

}  // namespace tessik_iot::protocol_analyzer
