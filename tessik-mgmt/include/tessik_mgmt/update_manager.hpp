#pragma once
// Follows which engine and signature updates are pending, applied or failed.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_mgmt/mgmt_report.hpp"

namespace tessik_mgmt::update_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PendingUpdate {
    std::string component;
    std::string version;
    std::string channel;
    std::uint64_t size = 0;
    std::int64_t published_at = 0;
};

struct UpdateReport {
    std::uint64_t pending = 0;
    std::uint64_t failed = 0;
    std::int64_t generated_at = 0;
};

// Its two component names are registered again later by the self-protection library's updates
// module, whose budgets then stand; both caches report as `update_cache`.
struct UpdateManager : mgmt_report::MgmtReport<UpdateManager, std::string, std::string, UpdateReport> {
    static constexpr auto components = kit::components({{"update_cache", 4_MiB}, {"update_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 1'000};
    static constexpr auto compute = mgmt_report::share_above_half;
    kit::Locked<std::vector<PendingUpdate>> pending;
    kit::Counters<3> counters{};
};

}  // namespace tessik_mgmt::update_manager
