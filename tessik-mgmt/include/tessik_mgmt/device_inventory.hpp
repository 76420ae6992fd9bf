/*
 * Pairs a map of device records with the shared management report base, which supplies the moving
 * average, while the module picks its own limits and the score it has in common with the update
 * manager.
 */
#pragma once
// The inventory of the fleet's devices and how well each keeps to policy.
#include <cstdint>
#include <string>

#include <tessik_core/kit/record_json.hpp>

#include "tessik_mgmt/mgmt_report.hpp"

namespace tessik_mgmt::device_inventory {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DeviceRecord {
    std::string id;
    std::string hostname;
    std::string owner;
    std::string os;
    std::string agent_version;
    double compliance = 0.0;
    std::int64_t last_seen = 0;

    // Compares compliance as an exact double, so a record holding NaN there is unequal even to its
    // own copy.
    friend bool operator==(const DeviceRecord&, const DeviceRecord&) = default;
};

// Cold-tier JSON, in member order.
TESSIK_RECORD_JSON(DeviceRecord, id, hostname, owner, os, agent_version, compliance, last_seen)

struct InventoryReport {
    std::uint64_t devices = 0;
    std::uint64_t non_compliant = 0;
    std::int64_t generated_at = 0;
};

struct DeviceInventory : mgmt_report::MgmtReport<DeviceInventory, std::string, DeviceRecord, InventoryReport> {
    static constexpr auto components = kit::components({{"dev_inv_cache", 8_MiB}, {"dev_inv_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};
    // Percentage of inputs strictly above 0.5: {0.5, 0.6} gives 50, and no input gives 0.
    static constexpr auto compute = mgmt_report::share_above_half;
    kit::Locked<kit::Map<std::string, DeviceRecord>> devices;
    kit::Counters<1> counters{};
};

}  // namespace tessik_mgmt::device_inventory
