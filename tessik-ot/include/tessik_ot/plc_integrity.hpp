#pragma once
// Checks that PLC programs are the ones that were approved.
#include <cstdint>

#include "tessik_ot/controller_watch.hpp"

namespace tessik_ot::plc_integrity {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PlcReport {
    std::uint64_t controllers = 0;
    std::uint64_t mismatches = 0;
    double intact = 0.0;
    std::int64_t generated_at = 0;
};

struct PlcIntegrity : controller_watch::ControllerWatch<PlcIntegrity, PlcReport> {
    static constexpr auto components = kit::components({{"plc_cache", 2_MiB}, {"plc_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000};
};

}  // namespace tessik_ot::plc_integrity
