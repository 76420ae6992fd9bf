/*
 * Fits the small engine to web alerts with yes/no cached values, and adds a locked signature list
 * and two counters. Unlike the report modules, it sets no scoring or smoothing, just a budget and
 * a cache size.
 */
#pragma once
// Scans served content for injected or malicious payloads.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_web/types.hpp"

namespace tessik_web::content_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ContentScanner : kit::SmallEngine<ContentScanner, types::WebAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"content_scanner", 2_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;

    kit::Locked<std::vector<std::string>> blocked_signatures;
    kit::Counters<2> counters{};
};

}  // namespace tessik_web::content_scanner
