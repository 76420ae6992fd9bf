#pragma once
// Records privilege escalations: who gained which rights, how.
#include <cstdint>
#include <string>

#include <tessik_core/kit/record_json.hpp>
#include <vector>

#include "tessik_endpoint/monitor_window.hpp"

namespace tessik_endpoint::privilege_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using EscalationWindowSummary = monitor_window::EventCount;

struct EscalationEvent {
    std::string user;
    std::string method;
    std::string target;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t pid = 0;
    std::uint32_t uid = 0;

    friend bool operator==(const EscalationEvent&, const EscalationEvent&) = default;
};

// Cold-tier cache entries are kept as JSON, members in declaration order.
TESSIK_RECORD_JSON(EscalationEvent, user, method, target, timestamp, pid, uid)

// Keyed by process id, as the process monitor is.
struct PrivilegeMonitor
    : monitor_window::EventWindow<PrivilegeMonitor, std::uint32_t, EscalationEvent, EscalationWindowSummary,
                                     kit::with::PruneKey<std::uint32_t>> {
    static constexpr auto components = kit::components({{"priv_cache", 4_MiB}, {"priv_audit", 128_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 50'000,
                                              .level_capacity = 10,
                                              .prune_limit = 50'000,
                                              .max_age = kit::max_age_from_seconds(86'400)};

    kit::Locked<std::vector<EscalationEvent>> escalations;
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> grants;  // user -> rights held
    std::uint64_t cache_limit = 50'000;
    std::uint64_t escalation_limit = 10'000;
};

}  // namespace tessik_endpoint::privilege_monitor
