#pragma once
// The dashboard commands: plain reads of the backend, each answering one reply record.
#include "common/json.hpp"
#include "tessik/backend.hpp"
#include "tessik/records.hpp"

namespace app_lib::tessik {

inline constexpr std::size_t kAlertFeedLimit = 500;

StatusResponse get_status(const TessikBackend& backend);
AlertResponse get_alerts(const TessikBackend& backend);
MetricsResponse get_metrics(const TessikBackend& backend);
json::Json get_config();

struct ProcessMemory {
    std::uint64_t rss = 0;
    std::uint64_t vms = 0;
};
// Resident and virtual size of this process, from /proc/self/statm; zeros when unreadable.
ProcessMemory read_process_memory();

}  // namespace app_lib::tessik
