#pragma once
// Keeps the compliance audit trail, with a change log of the audited settings.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/record_json.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_compliance/types.hpp"

namespace tessik_compliance::audit_logger {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct AuditEntry {
    std::string actor;
    std::string action;
    std::string resource;
    std::string outcome;
    std::uint64_t sequence = 0;
    std::int64_t timestamp = 0;

    friend bool operator==(const AuditEntry&, const AuditEntry&) = default;
};
// The cache's cold tier keeps entries as JSON, in member order.
TESSIK_RECORD_JSON(AuditEntry, actor, action, resource, outcome, sequence, timestamp)

struct AuditLogger : kit::SmallEngine<AuditLogger, types::ComplianceAlert, std::uint64_t, AuditEntry> {
    static constexpr auto components = kit::components({{"audit_logger", 8_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;

    kit::Locked<std::vector<AuditEntry>> entries;
    kit::ChangeLog<> diffs;
    kit::Counters<1> counters{};
};

}  // namespace tessik_compliance::audit_logger
