/*
 * Holds security-group rules, audit results and two tallies, each in a string-keyed map behind its
 * own lock. Rules and results are plain records without behaviour, so filling and comparing them
 * is up to the code that owns the object. A change that touches rules and audits together takes
 * two locks and is not one atomic step.
 */
#pragma once
// Audits security-group rules for services open to the internet.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_cloud/cloud_report.hpp"

namespace tessik_cloud::network_exposure {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SecurityGroupRule {
    std::string group_id;
    std::string direction;
    std::string protocol;
    std::string cidr;
    std::string description;
    // Sixteen bits cover the full port range, 0 to 65,535; a rule left at its defaults has both
    // ends at 0.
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

struct NetworkExposure : cloud_report::CloudReport<NetworkExposure, bool, ExposureReport> {
    static constexpr auto components = kit::components({{"exposure_cache", 2_MiB}, {"exposure_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .history_limit = 2'048, .prune_limit = 10'000};
    kit::Locked<kit::Map<std::string, std::vector<SecurityGroupRule>>> rules;
    kit::Locked<kit::Map<std::string, std::vector<RuleAuditResult>>> audits;
    kit::Locked<kit::Map<std::string, std::uint64_t>> open_ports_by_group;
    kit::Locked<kit::Map<std::string, std::uint64_t>> findings_by_account;
    kit::Counters<6> counters{};
};

}  // namespace tessik_cloud::network_exposure
