#pragma once
// A light device management: the enrolled devices and whether they keep to policy.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>

namespace tessik_mobile::mdm_lite {
namespace kit = tessik_core::kit;

struct ManagedDevice {
    std::string id;
    std::string owner;
    std::string model;
    std::string os_version;
    std::vector<std::string> profiles;
    std::string compliance_state;
    std::uint64_t policy_breaches = 0;
    std::int64_t last_check_in = 0;
};

struct MdmReport {
    std::string fleet;
    kit::Map<std::string, std::uint64_t> devices_by_state;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_mobile::mdm_lite
