#pragma once
// Watches the process table for known attack tools and heavy CPU use.
#include <array>
#include <string_view>

namespace tessik_endpoint::process_monitor {

// Process names of credential dumpers, remote shells and post-exploitation kits, lower case.
inline constexpr std::array<std::string_view, 11> kSuspiciousNames{
    "mimikatz", "pwdump", "keylogger", "nc.exe", "ncat", "netcat", "psexec", "lazagne", "cryptominer",
    "cobaltstrike", "rubeus",
};

}  // namespace tessik_endpoint::process_monitor
