/*
 * Keeps the managed devices, check-in figures and breach counts in three locked maps on the shared
 * mobile report base, replacing only the base's score.
 */
#pragma once
// A light device management: the enrolled devices and whether they keep to policy.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>

#include "tessik_mobile/mobile_report.hpp"

namespace tessik_mobile::mdm_lite {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct MdmLite : mobile_report::MobileReport<MdmLite, bool, MdmReport> {
    static constexpr auto components = kit::components({{"mdm_cache", 4_MiB}, {"mdm_audit", 2_MiB}});
    // Hides the base's mean, which gives 0 for an empty list; here nothing measured scores 100.
    // With inputs the two agree: {1.0, 2.0} gives 1.5 in both.
    static constexpr kit::compute::Mean compute{.empty = 100};
    kit::Locked<kit::Map<std::string, ManagedDevice>> devices;
    kit::Locked<kit::Map<std::string, std::uint64_t>> check_ins;
    kit::Locked<kit::Map<std::string, std::uint64_t>> breaches_by_policy;
    std::array<double, 10> figures{};
};

}  // namespace tessik_mobile::mdm_lite
