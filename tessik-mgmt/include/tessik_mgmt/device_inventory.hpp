#pragma once
// The inventory of the fleet's devices and how well each keeps to policy.
#include <cstdint>
#include <string>

namespace tessik_mgmt::device_inventory {

struct DeviceRecord {
    std::string id;
    std::string hostname;
    std::string owner;
    std::string os;
    std::string agent_version;
    double compliance = 0.0;
    std::int64_t last_seen = 0;
};

struct InventoryReport {
    std::uint64_t devices = 0;
    std::uint64_t non_compliant = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_mgmt::device_inventory
