#pragma once
// Keeps a record of watched files to notice when they change.
#include <array>
#include <string_view>

namespace tessik_endpoint::file_integrity {

// Glob patterns of files that change all the time and are not watched.
inline constexpr std::array<std::string_view, 3> kIgnorePatterns{"*.log", "*.tmp", "*.swp"};

}  // namespace tessik_endpoint::file_integrity
