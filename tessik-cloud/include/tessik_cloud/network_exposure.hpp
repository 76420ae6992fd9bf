#pragma once
// Audits security-group rules for services open to the internet.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_cloud::network_exposure {

struct SecurityGroupRule {
    std::string group_id;
    std::string direction;
    std::string protocol;
    std::string cidr;
    std::string description;
    std::uint16_t from_port = 0;
    std::uint16_t to_port = 0;
};

struct RuleAuditResult {
    std::string group_id;
    std::vector<std::string> findings;
    std::vector<std::uint16_t> open_ports;
    double exposure = 0.0;
};

struct ExposureReport {
    std::uint64_t groups = 0;
    std::uint64_t open_to_world = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_cloud::network_exposure
