#pragma once
// Watches running containers: what they run, what they may do and what they are seen doing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>

namespace tessik_container::runtime_monitor {
namespace kit = tessik_core::kit;

struct ContainerInfo {
    std::string id;
    std::string image;
    std::optional<std::string> name;
    std::vector<std::string> capabilities;
    std::vector<std::string> mounts;
    std::string state;
    kit::Map<std::string, std::string> labels;
    std::uint32_t pid = 0;
    std::int64_t started_at = 0;
};

struct RuntimeReport {
    std::string node;
    kit::Map<std::string, std::uint64_t> events_by_container;
    kit::Map<std::string, double> peak_scores;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_container::runtime_monitor
