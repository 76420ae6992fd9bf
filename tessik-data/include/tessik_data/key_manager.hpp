/*
 * Declares the record of a managed key and a manager that holds the records by text in one locked
 * map. The report counts keys and overdue rotations.
 */
#pragma once
// Follows the life of encryption keys: creation, rotation, retirement.
#include <cstdint>
#include <string>

#include "tessik_data/data_report.hpp"

namespace tessik_data::key_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ManagedKey {
    std::string algorithm;
    std::int64_t created_at = 0;
    // Starts at 0, so an age taken from it before a rotation is recorded would count from zero,
    // not from created_at.
    std::int64_t rotated_at = 0;
    std::uint32_t version = 0;
    bool active = false;
};

struct KeyManagerReport {
    std::uint64_t keys = 0;
    std::uint64_t overdue_rotations = 0;
};

struct KeyManager : data_report::DataReport<KeyManager, bool, KeyManagerReport> {
    static constexpr auto components = kit::components({{"key_mgr_cache", 4_MiB}, {"key_mgr_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};

    kit::Locked<kit::Map<std::string, ManagedKey>> keys;
    kit::Counters<1> counters{};
};

}  // namespace tessik_data::key_manager
