/*
 * Combines a string-keyed event window of bool values with two name collections, each behind its
 * own lock, and a mode flag that has no default and so must be given at construction.
 */
#pragma once
// Keeps which applications are allowed and which are blocked.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_endpoint/monitor_window.hpp"

namespace tessik_endpoint::app_control {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using AppWindowSummary = monitor_window::EventCount;

struct AppControl : monitor_window::EventWindow<AppControl, std::string, bool, AppWindowSummary> {
    static constexpr auto components = kit::components({{"app_cache", 4_MiB}, {"app_audit", 128_KiB}});
    // The age of 3,600 seconds is one hour.
    static constexpr kit::WindowParams params{
        .cache_capacity = 50'000, .prune_limit = 50'000, .max_age = kit::max_age_from_seconds(3'600)};

    explicit AppControl(bool allow_list_mode) : allow_list_mode(allow_list_mode) {}

    // A set holds a repeated name once; the blocked vector below would keep repeats.
    kit::Locked<kit::Set<std::string>> allowed;
    kit::Locked<std::vector<std::string>> blocked;
    std::uint64_t app_limit = 10'000;
    bool allow_list_mode;  // only allowed applications may run
};

}  // namespace tessik_endpoint::app_control
