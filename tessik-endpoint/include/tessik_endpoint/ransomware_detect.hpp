#pragma once
// Looks for encryption at work: bursts of renames to ransomware extensions, ransom notes, the tools
// that delete shadow copies, and planted canary files being touched.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_endpoint/ransomware_lists.hpp"
#include "tessik_endpoint/types.hpp"

namespace tessik_endpoint::ransomware_detect {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// What one process has done to files lately.
struct ActivityRecord {
    kit::Set<std::string> extensions;
    kit::Set<std::string> directories;
    std::uint64_t files_written = 0;
    std::uint64_t files_renamed = 0;
    std::uint64_t files_deleted = 0;
    std::uint64_t bytes_written = 0;
    std::uint64_t high_entropy_writes = 0;
    std::uint64_t notes_dropped = 0;
    std::int64_t first_seen = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_seen = 0;
};

// A process's event count in the current window.
struct ActivityWindow {
    std::uint64_t events = 0;
    std::int64_t started_at = 0;
};

struct CanaryFile {
    std::string path;
    std::string digest;
    std::int64_t planted_at = 0;
};

struct RansomwareDetector
    : kit::SmallEngine<RansomwareDetector, types::EndpointAlert, std::uint32_t, std::uint64_t> {
    static constexpr auto components = kit::components({{"ransomware_detect", 4_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;

    RansomwareDetector();  // loads the three lists

    kit::Locked<kit::Map<std::uint32_t, ActivityRecord>> activity;  // by process id
    kit::Pruned<ActivityWindow, std::uint32_t> pruned{50'000, kit::max_age_from_seconds(300)};
    kit::Locked<std::vector<CanaryFile>> canaries;
    // Filled once by the constructor and only read afterwards, so kept without a lock.
    kit::Set<std::string> extensions;  // lower case
    std::vector<std::string> ransom_notes;
    kit::Set<std::string> tools;  // lower case

    std::uint64_t rename_burst = 50;
    std::uint64_t delete_burst = 20;
    std::uint64_t write_burst = 30;
    double entropy_threshold = 7.5;  // bits per byte
    std::uint64_t window_secs = 10;
    std::uint64_t cooldown_secs = 60;
    std::uint64_t tracked_limit = 5'000;
    kit::Counters<3> counters{};
};

}  // namespace tessik_endpoint::ransomware_detect
