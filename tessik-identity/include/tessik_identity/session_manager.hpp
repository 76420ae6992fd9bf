#pragma once
// Keeps the open sessions of each user and ends idle ones.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::session_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Session {
    std::string id;
    std::string user;
    std::string address;
    std::string agent;
    std::int64_t started_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_seen = 0;
    std::uint64_t requests = 0;
};

using SessionReport = types::ReportFigures;

struct SessionManager
    : kit::Report<SessionManager, types::IdentityAlert, std::string, std::int64_t, SessionReport> {
    static constexpr auto components =
        kit::components({{"session_cache", 8_MiB}, {"session_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // Both arguments are only kept; nothing is sized by them.
    SessionManager(std::uint64_t max_sessions, std::uint64_t idle_timeout_secs)
        : max_sessions(max_sessions), idle_timeout_secs(idle_timeout_secs) {}

    kit::Locked<kit::Map<std::string, Session>> sessions;
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> sessions_by_user;
    std::uint64_t max_sessions;
    std::uint64_t idle_timeout_secs;
    kit::Counters<3> counters{};
};

}  // namespace tessik_identity::session_manager
