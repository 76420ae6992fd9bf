#pragma once
// The signature-based intrusion detector: the 195 built-in signatures compiled into one
// ASCII-case-insensitive multi-pattern matcher, their patterns in a deduplicating store and the
// signatures in a cache keyed by id. It is held by the backend; nothing passes it traffic.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/aho_corasick.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>
#include <tessik_core/ring_queue.hpp>

#include "tessik_network/ids_signatures.hpp"
#include "tessik_network/types.hpp"

namespace tessik_network::ids {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

struct AlertWindow {
    kit::Map<std::string, std::uint64_t> per_signature;
    kit::Set<types::IpAddr> sources;
    std::uint64_t alerts = 0;
    std::uint64_t critical = 0;
    std::uint64_t high = 0;
    std::uint64_t medium = 0;
    std::uint64_t low = 0;
    std::uint64_t window_start = 0;
    friend bool operator==(const AlertWindow&, const AlertWindow&) = default;
};

struct PortSweep {
    kit::Set<std::uint16_t> ports;
    std::uint64_t first_seen = 0;
    std::uint64_t last_seen = 0;
};

struct RateTracker {
    kit::Map<types::IpAddr, std::uint64_t> packets;
    kit::Map<types::IpAddr, std::uint64_t> bytes;
    kit::Map<types::IpAddr, PortSweep> ports;
    kit::Map<types::IpAddr, std::uint64_t> connections;
};

struct Pruned {
    std::uint64_t hits = 0;
    std::uint64_t last_seen = 0;
};

struct IntrusionDetector : kit::Module<IntrusionDetector, kit::NoAlerts> {
    static constexpr auto components = kit::components({{"ids", 32_MiB}});

    // Builds the matcher, the pattern store and the signature cache; a matcher that cannot be built
    // ends the process.
    explicit IntrusionDetector(bool inline_mode);

    kit::Locked<std::optional<tessik_core::aho_corasick::AhoCorasick>> matcher;
    kit::Locked<std::vector<Signature>> signatures;
    kit::Locked<std::vector<Signature>> custom_signatures;
    kit::Dedup<std::uint32_t, std::vector<std::uint8_t>> patterns;
    kit::Cache<std::uint32_t, Signature> cache{10'000};
    kit::History<AlertWindow> checkpoints{6u, std::size_t{10}};
    kit::Locked<AlertWindow> window;
    kit::Pruned<Pruned> pruned{std::size_t{50'000}, std::optional<tessik_core::pruning::Duration>(1h)};
    kit::Locked<tessik_core::RingQueue<types::Alert>> alert_queue{std::size_t{5'000}};
    kit::Locked<RateTracker> rates;
    std::uint64_t alert_queue_limit = 5'000;
    std::uint64_t signature_count = 0;
    kit::Counters<3> counters{};
    std::uint64_t packets_per_second_limit = 1'000;
    std::uint64_t scan_port_threshold = 10;
    std::uint64_t connection_burst = 25;
    bool inline_mode = false;

private:
    TESSIK_START_UP void load_builtin_signatures();
};

}  // namespace tessik_network::ids
