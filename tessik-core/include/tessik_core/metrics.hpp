#pragma once
// Shared memory-budget accounting: counts what callers report against named components.
#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessik_core/error.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::metrics {

inline constexpr std::uint64_t KiB = 1024;
inline constexpr std::uint64_t MiB = 1024 * KiB;

struct ComponentMemoryBound {
    std::string name;
    std::uint64_t budget = 0;
    std::uint64_t current = 0;
    std::uint64_t peak = 0;
    std::uint64_t allocations = 0;
    std::uint64_t violations = 0;

    friend bool operator==(const ComponentMemoryBound&, const ComponentMemoryBound&) = default;
};

struct MemoryReport {
    std::vector<ComponentMemoryBound> components;  // largest `current` first, stable
    std::vector<std::string> warnings;             // one per component over its budget
    std::uint64_t total_budget = 0;
    std::uint64_t total_used = 0;
    double utilization_percent = 0.0;
};

class MemoryMetrics {
public:
    static std::shared_ptr<MemoryMetrics> create(std::uint64_t total_budget);
    explicit MemoryMetrics(std::uint64_t total_budget) : total_budget_(total_budget) {}

    // Replaces an entry of the same name with all its counters; the running total is untouched.
    TESSIK_START_UP void register_component(std::string_view name, std::uint64_t budget);
    std::expected<void, TessikError> record_allocation(std::string_view component, std::uint64_t bytes);
    void record_deallocation(std::string_view component, std::uint64_t bytes);
    MemoryReport report() const;

    std::uint64_t total_budget() const { return total_budget_; }
    std::uint64_t total_used() const { return total_used_.load(); }
    std::size_t component_count() const;

private:
    // A component's counters; its name is the key.
    struct Tally {
        std::uint64_t budget = 0;
        std::uint64_t current = 0;
        std::uint64_t peak = 0;
        std::uint64_t allocations = 0;
        std::uint64_t violations = 0;
    };
    // Looks names up as they come, without making a string of each.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };

    const std::uint64_t total_budget_;
    std::atomic<std::uint64_t> total_used_{0};  // changed only under the write lock
    mutable std::shared_mutex lock_;
    std::unordered_map<std::string, Tally, NameHash, std::equal_to<>> components_;
};

using MetricsHandle = std::shared_ptr<MemoryMetrics>;

}  // namespace tessik_core::metrics

namespace tessik_core {
using metrics::MemoryMetrics;
using metrics::MetricsHandle;
}
