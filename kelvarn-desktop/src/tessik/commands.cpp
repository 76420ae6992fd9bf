/*
 * Answers the dashboard's requests by reading a const backend, the process's own memory figures or
 * fixed values. Each call works out its reply afresh and keeps nothing for the next one. The reply
 * records are turned into JSON in records.cpp, while get_config builds its JSON directly.
 */
#include "tessik/commands.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace app_lib::tessik {

StatusResponse get_status(const TessikBackend& backend) {
    StatusResponse r;
    r.domains = backend.domains();
    for (const auto& d : r.domains) {
        r.enabled_domains += d.enabled ? 1 : 0;
        // Modules of disabled domains count too.
        r.total_modules += d.module_count;
    }
    r.uptime_secs = utc_now_secs() - backend.start_time();
    return r;
}

AlertResponse get_alerts(const TessikBackend& backend) {
    AlertResponse r;
    for (const auto& source : backend.alert_sources()) {
        auto batch = source.fetch();
        r.alerts.insert(r.alerts.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    }
    // Newest first; stable, so alerts with equal timestamps stay in the order their sources were
    // read.
    std::stable_sort(r.alerts.begin(), r.alerts.end(),
                     [](const UnifiedAlert& a, const UnifiedAlert& b) { return a.timestamp > b.timestamp; });
    if (r.alerts.size() > kAlertFeedLimit) r.alerts.resize(kAlertFeedLimit);
    // Counted after the cut: with 620 alerts fetched, total is 500, and critical and high cover
    // only those 500.
    r.total = r.alerts.size();
    for (const auto& a : r.alerts) {
        r.critical += a.severity == "Critical" ? 1 : 0;
        r.high += a.severity == "High" ? 1 : 0;
    }
    return r;
}

MetricsResponse get_metrics(const TessikBackend& backend) {
    const auto report = backend.metrics()->report();
    const auto memory = read_process_memory();
    return MetricsResponse{report.total_budget, report.total_used, report.utilization_percent, memory.rss,
                           memory.vms};
}

json::Json get_config() {
    json::Json j = json::Json::object();
    j["memory_budget_mb"] = 512;
    j["version"] = "0.1.0";
    return j;
}

ProcessMemory read_process_memory() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size_pages = 0, resident_pages = 0;
    // The first two fields are total and resident size in pages, the reverse of the order in
    // ProcessMemory. With 4096-byte pages, 2000 resident pages give an rss of 8192000.
    if (!(statm >> size_pages >> resident_pages)) return {};
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    return ProcessMemory{resident_pages * page, size_pages * page};
}

}  // namespace app_lib::tessik
