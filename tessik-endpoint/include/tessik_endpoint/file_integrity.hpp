#pragma once
// Keeps a record of watched files to notice when they change.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_endpoint/monitor_window.hpp"

namespace tessik_endpoint::file_integrity {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Glob patterns of files that change all the time and are not watched.
inline constexpr std::array<std::string_view, 3> kIgnorePatterns{"*.log", "*.tmp", "*.swp"};

using FimWindowSummary = monitor_window::EventCount;

struct FileRecord {
    std::string path;
    std::string digest;
    std::uint64_t size = 0;
    std::int64_t modified_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t mode = 0;
};

struct FileIntegrityMonitor : monitor_window::EventWindow<FileIntegrityMonitor, std::string, std::string,
                                                             FimWindowSummary> {
    static constexpr auto components = kit::components({{"fim_cache", 8_MiB}, {"fim_audit", 256_KiB}});
    static constexpr kit::WindowParams params{
        .cache_capacity = 100'000, .level_capacity = 10, .prune_limit = 100'000};

    FileIntegrityMonitor();  // loads the ignore patterns

    kit::Locked<kit::Map<std::string, FileRecord>> files;
    kit::Locked<std::vector<std::filesystem::path>> watched_paths;
    kit::Locked<std::vector<std::string>> ignore_patterns;
    std::uint64_t file_limit = 10'000;
};

}  // namespace tessik_endpoint::file_integrity
