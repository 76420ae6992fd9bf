/*
 * Adds to a string-keyed event window the state for following configuration files: a digest per
 * file, a list of changes and the paths to watch. Each has its own lock, so holding one does not
 * keep the others still.
 */
#pragma once
// Watches the system configuration files that decide accounts, privileges, remote login and name
// resolution.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_endpoint/monitor_window.hpp"

namespace tessik_endpoint::registry_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// The size is written out, so a sixth path needs the 5 raised or the build fails.
inline constexpr std::array<std::string_view, 5> kWatchedFiles{
    "/etc/passwd", "/etc/shadow", "/etc/sudoers", "/etc/ssh/sshd_config", "/etc/hosts",
};

using RegWindowSummary = monitor_window::EventCount;

struct RegistryMonitor
    : monitor_window::EventWindow<RegistryMonitor, std::string, std::string, RegWindowSummary> {
    static constexpr auto components = kit::components({{"reg_cache", 4_MiB}, {"reg_audit", 128_KiB}});
    static constexpr kit::WindowParams params{
        .cache_capacity = 50'000, .prune_limit = 50'000, .max_age = kit::max_age_from_seconds(86'400)};

    RegistryMonitor();  // loads the watched files

    kit::Locked<kit::Map<std::string, std::string>> baselines;  // file -> digest
    kit::Locked<std::vector<types::ConfigChange>> changes;
    kit::Locked<std::vector<std::string>> watched_files;
    // Set apart from cache_capacity above, though both are 50,000: changing one leaves the other
    // as it is.
    std::uint64_t baseline_limit = 50'000;
    std::uint64_t change_limit = 10'000;
};

}  // namespace tessik_endpoint::registry_monitor
