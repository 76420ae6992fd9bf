/*
 * Builds the backend in one pass: the metrics handle is made first, bootstrap_all fills three
 * empty lists, and the lists then move into a shared const object.
 */
#include "tessik/backend.hpp"

#include <numeric>

#include "common/log.hpp"

namespace app_lib::tessik {

TessikBackend::TessikBackend(std::vector<DomainStatus> domains, std::vector<AlertSource> sources,
                             std::vector<HeldModule> engines, tessik_core::MetricsHandle metrics,
                             std::int64_t start_time)
    : domains_(std::move(domains)),
      alert_sources_(std::move(sources)),
      engines_(std::move(engines)),
      metrics_(std::move(metrics)),
      start_time_(start_time) {}

TESSIK_START_UP std::shared_ptr<const TessikBackend> TessikBackend::create() {
    auto metrics = tessik_core::MemoryMetrics::create(kMemoryBudget);
    std::vector<DomainStatus> domains;
    std::vector<AlertSource> sources;
    std::vector<HeldModule> engines;
    // The handle is passed as a copy here, since the backend takes over this one below.
    bootstrap_all(domains, sources, engines, metrics);
    // The start value sets the type of the sum; a plain 0 would make it int.
    const auto modules = std::accumulate(domains.begin(), domains.end(), std::uint64_t{0},
                                         [](std::uint64_t sum, const DomainStatus& d) { return sum + d.module_count; });
    log::info("app_lib::tessik", "Kelvarn: {} domains, {} modules loaded", domains.size(), modules);
    // The clock is read after the modules are built, so the start time excludes their
    // construction.
    return std::make_shared<const TessikBackend>(std::move(domains), std::move(sources), std::move(engines),
                                                 std::move(metrics), utc_now_secs());
}

}  // namespace app_lib::tessik
