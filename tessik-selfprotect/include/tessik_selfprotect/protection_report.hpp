#pragma once
// The report skeleton the binary, configuration and update checks share: a text cache of texts and
// a stream smoothed with weight 0.1. Their reports count findings by kind.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_selfprotect/types.hpp"

namespace tessik_selfprotect::protection_report {
namespace kit = tessik_core::kit;

template <typename Self, typename Report>
struct ProtectionReport : kit::Report<Self, types::SelfProtectAlert, std::string, std::string, Report> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

// One checkpoint: findings by kind among the totals.
struct CountedReport {
    std::uint64_t checked = 0;
    kit::Map<std::string, std::uint64_t> by_kind;
    std::uint64_t failed = 0;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

}  // namespace tessik_selfprotect::protection_report
