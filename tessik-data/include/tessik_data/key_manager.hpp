#pragma once
// Follows the life of encryption keys: creation, rotation, retirement.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_data/types.hpp"

namespace tessik_data::key_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ManagedKey {
    std::string algorithm;
    std::int64_t created_at = 0;
    std::int64_t rotated_at = 0;
    std::uint32_t version = 0;
    bool active = false;
};

struct KeyManagerReport {
    std::uint64_t keys = 0;
    std::uint64_t overdue_rotations = 0;
};

struct KeyManager : kit::Report<KeyManager, types::DataAlert, std::string, bool, KeyManagerReport> {
    static constexpr auto components = kit::components({{"key_mgr_cache", 4_MiB}, {"key_mgr_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<kit::Map<std::string, ManagedKey>> keys;
    kit::Counters<1> counters{};
};

}  // namespace tessik_data::key_manager
