#pragma once
// Follows which engine and signature updates are pending, applied or failed.
#include <cstdint>
#include <string>

namespace tessik_mgmt::update_manager {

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

}  // namespace tessik_mgmt::update_manager
