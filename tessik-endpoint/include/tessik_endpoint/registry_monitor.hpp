#pragma once
// Watches the system configuration files that decide accounts, privileges, remote login and name
// resolution.
#include <array>
#include <string_view>

namespace tessik_endpoint::registry_monitor {

inline constexpr std::array<std::string_view, 5> kWatchedFiles{
    "/etc/passwd", "/etc/shadow", "/etc/sudoers", "/etc/ssh/sshd_config", "/etc/hosts",
};

}  // namespace tessik_endpoint::registry_monitor
