#pragma once
// Guards web sessions against hijacking and fixation.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_web/types.hpp"

namespace tessik_web::session_protector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SessionInfo {
    std::string user;
    std::string client_address;
    std::string user_agent;
    std::int64_t created_at = 0;
    std::int64_t last_seen = 0;
    std::uint64_t requests = 0;
};

struct SessionReport {
    std::uint64_t sessions = 0;
    std::uint64_t hijack_suspects = 0;
    double risk = 0.0;
    std::int64_t generated_at = 0;
};

// Registers the same component names as the identity library's session manager; being built later,
// its budgets are the ones that stand.
struct SessionProtector
    : kit::Report<SessionProtector, types::WebAlert, std::string, std::uint8_t, SessionReport> {
    static constexpr auto components = kit::components({{"session_cache", 8_MiB}, {"session_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000, .prune_limit = 100'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<kit::Map<std::string, SessionInfo>> sessions;
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> sessions_by_user;
    kit::Locked<kit::Map<std::string, std::uint64_t>> rotations;
    kit::Counters<6> counters{};
};

}  // namespace tessik_web::session_protector
