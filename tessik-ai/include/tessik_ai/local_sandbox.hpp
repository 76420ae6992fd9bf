/*
 * Keeps sandbox processes and their limits in two string-keyed maps with separate locks, beside
 * what the shared report base provides. A process can therefore be present without limits, or the
 * reverse, and a lookup in both has to allow for that.
 */
#pragma once
// Watches AI workloads run in local sandboxes: the processes inside and the limits they were given.
#include <cstdint>
#include <string>

#include "tessik_ai/workload_report.hpp"

namespace tessik_ai::local_sandbox {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SandboxReport {
    std::uint64_t runs = 0;
    std::uint64_t escapes = 0;
    double escape_score = 0.0;
    std::int64_t generated_at = 0;
};

struct SandboxProcess {
    std::string name;
    std::string image;
    std::uint64_t pid = 0;
    // Unsigned, unlike generated_at in SandboxReport: comparing the two directly would turn a
    // negative signed time into a huge number.
    std::uint64_t started_at = 0;
    std::uint64_t syscalls = 0;
    std::uint64_t violations = 0;
};

struct SandboxLimits {
    std::uint64_t memory_bytes = 0;
    std::uint64_t cpu_millis = 0;
    std::uint64_t open_files = 0;
    std::uint64_t child_processes = 0;
};

struct LocalSandbox
    : workload_report::WorkloadReport<LocalSandbox, std::uint64_t, SandboxReport, SandboxProcess> {
    // Two named budgets, 4 MiB and 1 MiB, 5 MiB together.
    static constexpr auto components = kit::components({{"sandbox_cache", 4_MiB}, {"sandbox_audit", 1_MiB}});
    kit::Locked<kit::Map<std::string, SandboxProcess>> processes;
    kit::Locked<kit::Map<std::string, SandboxLimits>> limits;
    kit::Counters<4> counters{};
};

}  // namespace tessik_ai::local_sandbox
