/*
 * Joins a window skeleton keyed by address to a stream of bare addresses reduced by a fold from
 * the shared address folds. The stream carries no ports, so those appear only in the scan events.
 * The window length and both thresholds are per-instance members, while the cache and pruning
 * limits are compile-time constants.
 */
#pragma once
// Follows scan events per source address.
#include <chrono>
#include <cstdint>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/address_folds.hpp"
#include "tessik_network/types.hpp"

namespace tessik_network::port_scanner_detect {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

using ScanWindowSummary = address_folds::AddressWindowSummary<struct Scan>;

struct ScanEvent {
    types::IpAddr source;
    // A vector admits repeats, so its size equals the number of distinct ports only if the writer
    // drops duplicates.
    std::vector<std::uint16_t> ports;
    std::int64_t first_seen = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_seen = 0;
};

struct PortScanDetector : kit::Window<PortScanDetector, kit::NoAlerts, types::IpAddr, ScanEvent, ScanWindowSummary,
                                      kit::with::Stream<types::IpAddr, ScanWindowSummary>> {
    static constexpr auto components = kit::components({{"port_scan_cache", 4_MiB}, {"port_scan_audit", 256_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 10'000, .prune_limit = 50'000, .max_age = 300s};
    static constexpr kit::compute::Mean compute{};
    static constexpr address_folds::EventsAndDistinctAddresses fold{};

    // Independent of the 300 s maximum age in params, which is five times as long; changing one
    // leaves the other as it is.
    std::chrono::seconds scan_window = 60s;
    std::uint64_t port_threshold = 15;
    std::uint64_t host_threshold = 10;
    kit::Locked<std::vector<ScanEvent>> events;
};

}  // namespace tessik_network::port_scanner_detect
