#pragma once
// The one object through which the application reaches the engine suite; read-only once built.
#include <cstdint>
#include <memory>
#include <vector>

#include <tessik_core/clock.hpp>
#include <tessik_core/metrics.hpp>

#include "tessik/records.hpp"

namespace app_lib::tessik {

struct BuiltModule;

inline constexpr std::uint64_t kMemoryBudget = 512 * tessik_core::metrics::MiB;

class TessikBackend {
public:
    // Constructs every module of the catalogue; the shell keeps the result behind a shared handle.
    static std::shared_ptr<const TessikBackend> create();

    const std::vector<DomainStatus>& domains() const { return domains_; }
    const std::vector<AlertSource>& alert_sources() const { return alert_sources_; }
    std::size_t held_module_count() const { return engines_.size(); }
    const tessik_core::MetricsHandle& metrics() const { return metrics_; }
    std::int64_t start_time() const { return start_time_; }

    // For tests: a backend over lists made by hand.
    TessikBackend(std::vector<DomainStatus> domains, std::vector<AlertSource> sources, std::vector<HeldModule> engines,
                  tessik_core::MetricsHandle metrics, std::int64_t start_time);

private:
    std::vector<DomainStatus> domains_;
    std::vector<AlertSource> alert_sources_;
    std::vector<HeldModule> engines_;
    tessik_core::MetricsHandle metrics_;
    std::int64_t start_time_ = 0;
};

// Fills the three lists domain by domain, in the fixed order; the handle is released at the end.
// Given `built`, also appends one record per module, with the arguments its catalogue line passed.
void bootstrap_all(std::vector<DomainStatus>& domains, std::vector<AlertSource>& alert_sources,
                   std::vector<HeldModule>& engines, tessik_core::MetricsHandle metrics,
                   std::vector<BuiltModule>* built = nullptr);

using tessik_core::utc_now_secs;

}  // namespace app_lib::tessik
