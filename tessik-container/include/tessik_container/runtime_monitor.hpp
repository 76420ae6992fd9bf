/*
 * Combines a string-keyed report base for scores with locked maps of containers, system calls,
 * restarts and exec counts. Settings and peak figures sit beside them as plain numbers without a
 * lock. The threshold must be given at construction, while the other limits have defaults.
 */
#pragma once
// Watches running containers: what they run, what they may do and what they are seen doing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_container/types.hpp"

namespace tessik_container::runtime_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ContainerInfo {
    std::string id;
    std::string image;
    // Unset means no name was recorded, which differs from an empty name.
    std::optional<std::string> name;
    std::vector<std::string> capabilities;
    std::vector<std::string> mounts;
    std::string state;
    kit::Map<std::string, std::string> labels;
    std::uint32_t pid = 0;
    std::int64_t started_at = 0;
};

struct RuntimeReport {
    std::string node;
    kit::Map<std::string, std::uint64_t> events_by_container;
    kit::Map<std::string, double> peak_scores;
    std::int64_t generated_at = 0;
};

struct RuntimeMonitor : kit::Report<RuntimeMonitor, types::ContainerAlert, std::string, double, RuntimeReport> {
    static constexpr auto components = kit::components({{"container_cache", 4_MiB}, {"container_audit", 4_MiB}});
    // Cache capacity and prune limit are the same number here; changing one does not change the
    // other.
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .batch_size = 256, .prune_limit = 50'000};
    static constexpr kit::compute::Maximum compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // Any threshold is kept as given, NaN and negatives included; nothing here reads it.
    explicit RuntimeMonitor(double threshold) : threshold(threshold) {}

    kit::Locked<kit::Map<std::string, ContainerInfo>> containers;
    kit::Locked<kit::Map<std::string, kit::Set<std::string>>> allowed_syscalls;
    // Finding calls that were seen but not allowed means reading two maps under two locks, so the
    // sets may come from different moments.
    kit::Locked<kit::Map<std::string, kit::Set<std::string>>> seen_syscalls;
    // Has no default value: the constructor's initializer is what keeps it from being
    // indeterminate.
    double threshold;
    // Equals 4 GiB, one more than a 32-bit unsigned integer can hold, so the 64-bit type is
    // needed.
    std::uint64_t memory_limit_bytes = 4'294'967'296;  // 2^32
    // From here to `last_event` the values have no lock, so threads that share the monitor must
    // synchronise access themselves.
    double cpu_peak = 0.0;
    double memory_peak = 0.0;
    std::uint64_t escapes = 0;
    std::uint64_t privileged = 0;
    std::int64_t last_event = 0;
    kit::Locked<kit::Map<std::string, std::uint64_t>> restarts;
    kit::Locked<kit::Map<std::string, std::uint64_t>> exec_counts;
    kit::Counters<2> counters{};
    std::uint32_t process_limit = 500;
};

}  // namespace tessik_container::runtime_monitor
