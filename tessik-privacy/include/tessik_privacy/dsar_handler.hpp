#pragma once
// Tracks data-subject access requests against their deadlines.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_privacy/types.hpp"

namespace tessik_privacy::dsar_handler {
namespace kit = tessik_core::kit;
using namespace std::chrono_literals;

struct DsarRequest {
    std::string subject;
    std::string kind;
    std::int64_t received_at = 0;
    std::int64_t due_at = 0;
    std::int64_t completed_at = 0;  // 0: open
    std::uint64_t records = 0;
    std::uint64_t extensions = 0;
};

struct DsarWindowSummary {
    std::uint64_t count = 0;
    std::uint64_t completed = 0;
    std::uint64_t overdue = 0;
};

struct DsarHandler : kit::Window<DsarHandler, types::PrivacyAlert, std::string, std::uint64_t, DsarWindowSummary,
                                 kit::with::Cell<std::uint32_t>> {
    static constexpr kit::WindowParams params{.cache_capacity = 10'000, .prune_limit = 50'000, .max_age = 7'776'000s};  // 90 days
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};

    kit::Locked<std::vector<DsarRequest>> requests;
    kit::Counters<3> counters{};
};

}  // namespace tessik_privacy::dsar_handler
