#pragma once
// Keeps the latest clipboard events, to notice sensitive content copied out.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include <tessik_core/kit/record_json.hpp>

#include "tessik_endpoint/monitor_report.hpp"

namespace tessik_endpoint::clipboard_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using ClipboardReport = types::ReportFigures;

struct ClipboardEvent {
    std::string content_type;
    std::optional<std::string> source_app;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t length = 0;
    std::uint64_t content_hash = 0;

    friend bool operator==(const ClipboardEvent&, const ClipboardEvent&) = default;
};

// Cold-tier cache entries are kept as JSON, members in declaration order.
TESSIK_RECORD_JSON(ClipboardEvent, content_type, source_app, timestamp, length, content_hash)

struct ClipboardMonitor
    : monitor_report::SmoothedReport<ClipboardMonitor, std::int64_t, ClipboardEvent, ClipboardReport> {
    static constexpr auto components = kit::components({{"clip_cache", 2_MiB}, {"clip_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 1'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};

    kit::Locked<std::deque<ClipboardEvent>> events;  // not pre-sized: bounded by `event_limit` alone
    std::uint64_t event_limit = 1'000;
};

}  // namespace tessik_endpoint::clipboard_monitor
