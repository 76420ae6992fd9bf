/*
 * Sets up a module on the kit's window skeleton, which takes the derived class as a template
 * argument and so can find its sizes, limits and scoring rule. Numbers streamed in are folded into
 * a summary, while detailed events sit apart in a locked list.
 */
#pragma once
// A watchdog over the application's own processes and files.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_selfprotect/types.hpp"

namespace tessik_selfprotect::anti_tampering {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// The stream's accumulator: batches of three and five values bring count to 8.
struct WatchdogWindowSummary {
    std::uint64_t count = 0;
    std::uint64_t tampering = 0;
};

struct WatchdogEvent {
    std::string target;
    std::string action;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t pid = 0;
    bool blocked = false;
};

struct AntiTampering
    : kit::Window<AntiTampering, types::SelfProtectAlert, std::string, std::uint64_t, WatchdogWindowSummary> {
    static constexpr auto components = kit::components({{"at_cache", 1_MiB}, {"at_audit", 128_KiB}});
    // The maximum age of 86'400 seconds is one day.
    static constexpr kit::WindowParams params{
        .cache_capacity = 1'000, .prune_limit = 10'000, .max_age = kit::max_age_from_seconds(86'400)};
    static constexpr kit::compute::PercentAbove compute{};

    kit::Locked<std::vector<WatchdogEvent>> events;
};

}  // namespace tessik_selfprotect::anti_tampering
