#pragma once
// Tracks which patches are available, applied and overdue.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_vuln/types.hpp"

namespace tessik_vuln::patch_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

struct Patch {
    std::string id;
    std::vector<std::string> fixes;  // CVE identifiers
    std::string product;
    std::int64_t released = 0;  // seconds since the Unix epoch, UTC
    std::int64_t applied = 0;   // 0: not yet
    bool reboot_required = false;
};

using PatchReport = types::ReportFigures;

// The cache tells whether a host is patched.
struct PatchManager : kit::Report<PatchManager, types::VulnAlert, std::string, bool, PatchReport> {
    static constexpr auto components = kit::components({{"patch_cache", 4_MiB}, {"patch_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .prune_limit = 50'000, .max_age = 7'776'000s};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, Patch>> patches;
    kit::Counters<1> counters{};
};

}  // namespace tessik_vuln::patch_manager
