#pragma once
// Learns each user's usual behaviour and scores departures from it.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::user_behavior {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct UserProfile {
    std::string user;
    std::vector<std::string> usual_hosts;
    std::vector<std::string> usual_hours;
    std::uint64_t events = 0;
};

struct BehaviorEvent {
    std::string user;
    std::string action;
    std::string host;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    double anomaly = 0.0;
    std::uint64_t sequence = 0;
};

struct UserBehaviorAnalytics
    : kit::SmallEngine<UserBehaviorAnalytics, types::IdentityAlert, std::string, double> {
    static constexpr auto components = kit::components({{"user_behavior", 16_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;

    // Only kept; nothing is sized by it.
    explicit UserBehaviorAnalytics(double anomaly_threshold) : anomaly_threshold(anomaly_threshold) {}

    kit::Locked<kit::Map<std::string, UserProfile>> profiles;
    kit::Locked<std::vector<BehaviorEvent>> events;
    double anomaly_threshold;
    std::uint64_t event_limit = 50'000;
    std::uint64_t min_events = 100;  // before a profile is trusted
};

}  // namespace tessik_identity::user_behavior
