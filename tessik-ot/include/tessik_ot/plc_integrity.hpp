#pragma once
// Checks that PLC programs are the ones that were approved.
#include "tessik_ot/controller_report.hpp"

namespace tessik_ot::plc_integrity {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PlcIntegrity;
using PlcReport = controller_report::ControllerReport<PlcIntegrity>;

struct PlcIntegrity : controller_report::ControllerWatch<PlcIntegrity, PlcReport> {
    static constexpr auto components = kit::components({{"plc_cache", 2_MiB}, {"plc_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000};
};

}  // namespace tessik_ot::plc_integrity
