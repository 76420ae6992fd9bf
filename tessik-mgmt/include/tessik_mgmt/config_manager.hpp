#pragma once
// Keeps the suite's settings with their history, so every change can be traced and undone.
#include <cstdint>
#include <optional>
#include <string>

namespace tessik_mgmt::config_manager {

struct ConfigEntry {
    std::string key;
    std::string value;
    std::string scope;
    std::string changed_by;
    std::string reason;
    std::optional<std::string> previous_value;
    std::optional<std::string> approved_by;
    std::uint64_t version = 0;
    std::int64_t changed_at = 0;
};

struct ConfigReport {
    std::uint64_t entries = 0;
    std::uint64_t drifted = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_mgmt::config_manager
