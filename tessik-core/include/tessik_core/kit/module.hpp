#pragma once
// The outward shape every engine module shares: built with its defaults, given the shared
// accounting once by `with_metrics`, asked for a copy of its alerts. A module derives from
// `Module<Self, Alert>` (or a skeleton that does) and declares, as static members:
//     components   its memory components, in registration order (no table: no `with_metrics`)
//     cache_name   optional; the name its cache reports under, when not the first component's
// and a member `cache` if it has one. Modules hold locks, so they are built in place and never
// copied or moved.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tessik_core/kit/hash.hpp"
#include "tessik_core/kit/locked.hpp"
#include "tessik_core/metrics.hpp"
#include "tessik_core/tiered_cache.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::kit {

struct Component {
    std::string_view name;
    std::uint64_t budget = 0;  // bytes
};

// A component table, sized by its rows: `kit::components({{"ntp_cache", 2_MiB}, {"ntp_audit", 2_MiB}})`.
template <std::size_t N>
consteval std::array<Component, N> components(const Component (&rows)[N]) {
    std::array<Component, N> table{};
    for (std::size_t i = 0; i < N; ++i) table[i] = rows[i];
    return table;
}

namespace literals {
consteval std::uint64_t operator""_KiB(unsigned long long n) { return n * metrics::KiB; }
consteval std::uint64_t operator""_MiB(unsigned long long n) { return n * metrics::MiB; }
}  // namespace literals

// Registers each component in table order; a name registered before is replaced.
template <std::size_t N>
void register_components(MemoryMetrics& metrics, const std::array<Component, N>& table) {
    for (const auto& c : table) metrics.register_component(c.name, c.budget);
}

template <typename K, typename V>
using Cache = TieredCache<K, V, SeededHash>;

template <typename Self>
concept HasComponents = requires { Self::components.size(); };

template <typename Self>
constexpr std::string_view cache_name_of() {
    if constexpr (requires { Self::cache_name; }) {
        return Self::cache_name;
    } else {
        static_assert(Self::components.size() > 0, "a module with a cache names it after a component");
        return Self::components[0].name;
    }
}

// The alert list and its copy; modules that raise no alerts take `NoAlerts`.
struct NoAlerts {};

template <typename A>
struct AlertList {
    Locked<std::vector<A>> alert_list;
    std::vector<A> alerts() const { return alert_list.copy(); }
};
template <>
struct AlertList<NoAlerts> {};

template <typename Self, typename A>
struct Module : AlertList<A> {
    MetricsHandle metrics;  // absent until `with_metrics`
    bool enabled = true;

    Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Registers the components, names the cache and keeps the handle (replacing one held before).
    TESSIK_START_UP Self& with_metrics(MetricsHandle handle)
        requires HasComponents<Self>
    {
        auto& self = static_cast<Self&>(*this);
        if (handle) register_components(*handle, Self::components);
        if constexpr (requires { self.cache.with_metrics(handle, std::string_view{}); }) {
            self.cache.with_metrics(handle, cache_name_of<Self>());
        } else {
            // A cache under another name would silently stay unnamed and unaccounted.
            static_assert(requires { Self::no_cache; },
                          "a module's cache is its member `cache`; a module without one declares "
                          "`static constexpr bool no_cache = true;`");
        }
        metrics = std::move(handle);
        return self;
    }
};

// Unsigned 64-bit counters, all zero.
template <std::size_t N>
using Counters = std::array<std::uint64_t, N>;

}  // namespace tessik_core::kit
