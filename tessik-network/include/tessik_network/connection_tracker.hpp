/*
 * Binds the kit's window skeleton to one connection record per directed 4-tuple, with the limits
 * chosen at construction instead of in a static params member. The per-source counters stand
 * beside the base's storage under their own lock.
 */
#pragma once
// Tracked connections by 4-tuple with a one-hour expiry.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"
#include "tessik_network/window_summaries.hpp"

namespace tessik_network::connection_tracker {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

using ConnKey = types::FlowKey;
using ConnWindowSummary = window_summaries::CountSummary<struct Conn, 2>;

struct ConnectionTracker : kit::Window<ConnectionTracker, kit::NoAlerts, ConnKey, types::TrackedConnection,
                                       ConnWindowSummary> {
    static constexpr auto components = kit::components({{"conn_cache", 16_MiB}, {"conn_audit", 256_KiB}});
    static constexpr kit::compute::Mean compute{};

    // The capacity sizes both the cache and the pruning map.
    explicit ConnectionTracker(std::size_t capacity)
        : Window(kit::WindowParams{
              .cache_capacity = capacity, .level_capacity = 10, .prune_limit = capacity, .max_age = 1h}) {}

    // Keyed by address without the port, so connections from one host on different ports share an
    // entry.
    kit::Locked<kit::Map<types::IpAddr, std::uint64_t>> connections_by_source;
};

}  // namespace tessik_network::connection_tracker
