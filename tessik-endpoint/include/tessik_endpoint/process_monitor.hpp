#pragma once
// Watches the process table for known attack tools and heavy CPU use.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_endpoint/monitor_window.hpp"

namespace tessik_endpoint::process_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Process names of credential dumpers, remote shells and post-exploitation kits, lower case.
inline constexpr std::array<std::string_view, 11> kSuspiciousNames{
    "mimikatz", "pwdump", "keylogger", "nc.exe", "ncat", "netcat", "psexec", "lazagne", "cryptominer",
    "cobaltstrike", "rubeus",
};

struct ProcWindowSummary {
    std::uint64_t count = 0;
    std::uint64_t suspicious = 0;
    std::uint64_t peak_cpu = 0;
};

// Keyed by process id.
struct ProcessMonitor
    : monitor_window::EventWindow<ProcessMonitor, std::uint32_t, types::ProcessInfo, ProcWindowSummary,
                                     kit::with::PruneKey<std::uint32_t>> {
    static constexpr auto components = kit::components({{"proc_cache", 8_MiB}, {"proc_audit", 256_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 50'000,
                                              .level_capacity = 10,
                                              .prune_limit = 50'000,
                                              .max_age = kit::max_age_from_seconds(3'600)};

    ProcessMonitor();  // loads the suspicious names

    kit::Locked<kit::Map<std::uint32_t, types::ProcessInfo>> processes;
    kit::Locked<std::vector<std::string>> suspicious_names;
    std::uint64_t process_limit = 10'000;
    std::uint32_t scans = 0;
    std::uint32_t scan_interval_secs = 1;
    float cpu_threshold = 90.0f;  // percent
};

}  // namespace tessik_endpoint::process_monitor
