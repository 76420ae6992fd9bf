#pragma once
// Holds messages taken out of delivery until they are released or deleted.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/record_json.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_email/types.hpp"

namespace tessik_email::quarantine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct QuarantinedEmail {
    std::string message_id;
    std::string sender;
    std::string subject;
    std::string reason;
    std::vector<std::string> recipients;
    std::int64_t quarantined_at = 0;
    std::uint64_t size_bytes = 0;
};

struct QuarantineReport {
    std::uint64_t held = 0;
    std::uint64_t released = 0;
    std::uint64_t deleted = 0;
    std::int64_t generated_at = 0;
};

// The cache demotes records to its cold tier as JSON.
TESSIK_RECORD_JSON(QuarantinedEmail, message_id, sender, subject, reason, recipients, quarantined_at, size_bytes)

struct QuarantineManager
    : kit::Report<QuarantineManager, types::EmailAlert, std::string, QuarantinedEmail, QuarantineReport> {
    static constexpr auto components = kit::components({{"q_cache", 8_MiB}, {"q_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<kit::Map<std::string, QuarantinedEmail>> held;
    std::uint64_t max_held = 50'000;
    kit::Counters<3> counters{};
};

}  // namespace tessik_email::quarantine
