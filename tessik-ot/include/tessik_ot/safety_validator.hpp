#pragma once
// Checks that safety-instrumented systems stay within their limits.
#include "tessik_ot/controller_report.hpp"

namespace tessik_ot::safety_validator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SafetyValidator;
using SafetyReport = controller_report::ControllerReport<SafetyValidator>;

struct SafetyValidator : controller_report::ControllerWatch<SafetyValidator, SafetyReport> {
    static constexpr auto components = kit::components({{"safety_cache", 1_MiB}, {"safety_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 1'000};
};

}  // namespace tessik_ot::safety_validator
