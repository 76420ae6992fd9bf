#pragma once
// Follows when keys were last rotated and which are overdue.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_crypto/types.hpp"

namespace tessik_crypto::key_rotation {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct KeyRecord {
    std::string id;
    std::string algorithm;
    std::int64_t created_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t rotated_at = 0;
    std::uint64_t rotation_days = 0;
};

struct RotationSchedule {
    std::int64_t next_rotation = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t rotations = 0;
    std::uint64_t missed = 0;
};

using RotationReport = types::ReportFigures;

// The cache maps a key to the time it was last rotated.
struct KeyRotation : kit::Report<KeyRotation, types::CryptoAlert, std::string, std::int64_t, RotationReport> {
    static constexpr auto components = kit::components({{"keyrot_cache", 2_MiB}, {"keyrot_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    // The share of keys still fresh; with none, all are.
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100.0};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, KeyRecord>> keys;
    kit::Locked<kit::Map<std::string, RotationSchedule>> schedules;
    kit::Counters<2> counters{};
};

}  // namespace tessik_crypto::key_rotation
