#pragma once
// Holds data categories to their retention periods.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_privacy/types.hpp"

namespace tessik_privacy::retention_enforcer {
namespace kit = tessik_core::kit;

struct RetentionRule {
    std::string action;
    std::uint64_t retain_secs = 0;
};

// (record, category, stored at) of a record waiting for deletion.
using PendingDeletion = std::tuple<std::string, std::uint32_t, std::int64_t>;

struct RetentionEnforcer
    : kit::SmallEngine<RetentionEnforcer, types::PrivacyAlert, std::string, std::uint64_t> {
    static constexpr std::size_t cache_capacity = 10'000;

    kit::Locked<kit::Map<std::string, RetentionRule>> rules;
    kit::Locked<std::vector<PendingDeletion>> pending;
    kit::Counters<3> counters{};
};

}  // namespace tessik_privacy::retention_enforcer
