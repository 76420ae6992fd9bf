#pragma once
// Watches what AI agents move through the clipboard: a bounded window of clipboard events with the
// scan computed over it, the contents kept once, and a stream of events folded into statistics.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/enum_table.hpp>
#include <tessik_core/dedup.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>
#include <tessik_core/reversible.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::clipboard_exfil_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

enum class ClipboardDataType : std::uint8_t { PlainText, RichText, Html, Image, File, Url, Code, Binary, Unknown };
// Every value with its name, in the enumeration's order.
inline constexpr auto kDataTypes = kit::enum_table<ClipboardDataType>({
    {ClipboardDataType::PlainText, "PlainText"}, {ClipboardDataType::RichText, "RichText"},
    {ClipboardDataType::Html, "Html"}, {ClipboardDataType::Image, "Image"}, {ClipboardDataType::File, "File"},
    {ClipboardDataType::Url, "Url"}, {ClipboardDataType::Code, "Code"}, {ClipboardDataType::Binary, "Binary"},
    {ClipboardDataType::Unknown, "Unknown"},
});
inline constexpr std::size_t kDataTypeCount = kDataTypes.size();

// The type's own name; empty for a byte outside the enumeration.
constexpr std::string_view data_type_name(ClipboardDataType type) { return kDataTypes.name(type); }

struct ClipboardEvent {
    std::string source_app;
    std::string content_digest;
    std::optional<std::string> destination_app;
    std::optional<std::string> agent;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch; 0 when unknown
    std::uint64_t size = 0;
    std::uint64_t sequence = 0;
    bool contains_secret = false;
    bool by_agent = false;
    ClipboardDataType data_type = ClipboardDataType::Unknown;
};

struct ClipboardStats {
    kit::Map<std::string, std::uint64_t> per_type;
    kit::Map<std::string, std::uint64_t> per_destination;
    kit::Map<std::string, std::uint64_t> per_source;
    std::uint64_t events = 0;
    std::uint64_t secrets = 0;
    std::uint64_t by_agent = 0;
    std::array<std::uint64_t, 4> tallies{};
    double mean_size = 0.0;
    std::uint64_t max_size = 0;
    std::uint64_t bursts = 0;
    std::int64_t earliest = 0;  // 0: none yet
    std::int64_t latest = 0;

    friend bool operator==(const ClipboardStats&, const ClipboardStats&) = default;
};

// Adds a batch of events to the statistics.
void fold_clipboard(ClipboardStats& stats, std::span<const ClipboardEvent> batch);

struct ScanResult {
    std::string event_id;
    std::string source_app;
    std::optional<std::string> destination_app;
    std::optional<std::string> agent;
    std::uint64_t size = 0;
    std::uint64_t sequence = 0;
    std::uint64_t risk = 0;
    bool sensitive = false;
    bool blocked = false;
    ClipboardDataType data_type = ClipboardDataType::Unknown;
    std::string reason;
    std::vector<std::string> findings;
    std::uint64_t secrets_found = 0;
    std::uint64_t personal_data_found = 0;
    std::uint8_t confidence = 0;
    std::uint8_t category = 0;
    std::uint8_t action = 0;

    friend bool operator==(const ScanResult&, const ScanResult&) = default;
};

// The window's scan: nothing is found yet, whatever the window holds.
ScanResult empty_scan(std::span<const ClipboardEvent> events);

struct ClipboardRates {
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    double mean_interval = 0.0;
    std::int64_t last_seen = 0;
};

struct ClipboardExfilDetector : kit::Module<ClipboardExfilDetector, types::AiAlert> {
    static constexpr auto components = kit::components({{"clipboard_exfil_detector", 2_MiB}});
    static constexpr bool no_cache = true;

    kit::Locked<tessik_core::ReversibleComputation<ClipboardEvent, ScanResult>> scans{empty_scan, 1'000};
    kit::Locked<tessik_core::DedupStore<std::uint64_t, kit::Blob>> contents;
    kit::Stream<ClipboardEvent, ClipboardStats> events{50, fold_clipboard, ClipboardStats{}};
    kit::Locked<kit::Map<std::string, agent_holders::ValueSeries>> size_series;
    kit::Locked<kit::Map<std::string, ClipboardRates>> rates;
    kit::Locked<kit::Map<std::string, kit::Map<std::string, std::uint64_t>>> flows;
    std::uint64_t window_secs = 30;
    std::uint64_t max_reads_per_window = 60;
    double burst_factor = 3.0;
    double entropy_threshold = 4.5;
    kit::Counters<6> counters{};
};

}  // namespace tessik_ai::clipboard_exfil_detector
