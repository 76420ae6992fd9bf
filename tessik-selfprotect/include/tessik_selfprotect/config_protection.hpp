/*
 * Supplies the shared report base with component sizes, limits and a scoring rule for
 * configuration settings. The base contributes the text-based stream and its moving average, and
 * this module adds three maps keyed by string. Their contents are separate from the score, which
 * is computed from the inputs it is given.
 */
#pragma once
// Protects the application's configuration: known-good copies and who changed what.
#include <cstdint>
#include <string>

#include "tessik_selfprotect/protection_report.hpp"

namespace tessik_selfprotect::config_protection {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using ConfigProtectionReport = protection_report::CountedReport;

struct ProtectedConfig {
    std::string path;
    std::string digest;
    std::uint64_t version = 0;
};

struct ConfigAccess {
    std::string last_writer;
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    std::int64_t last_read = 0;
    std::int64_t last_write = 0;
};

struct ConfigProtection : protection_report::ProtectionReport<ConfigProtection, ConfigProtectionReport> {
    static constexpr auto components = kit::components({{"cfgprot_cache", 1_MiB}, {"cfgprot_audit", 1_MiB}});
    // Only the cache and pruning sizes are set here; the other parameters keep the kit's defaults.
    static constexpr kit::ReportParams params{.cache_capacity = 5'000, .prune_limit = 20'000};
    // The share of settings whose drift score exceeds one half.
    static constexpr kit::compute::PercentAbove compute{.t = 0.5, .empty = 100};

    // Each map is wrapped in its own lock, so a change that spans several of them is not one
    // atomic step.
    kit::Locked<kit::Map<std::string, ProtectedConfig>> protected_configs;
    kit::Locked<kit::Map<std::string, ConfigAccess>> access;
    kit::Locked<kit::Map<std::string, std::uint64_t>> violations;
};

}  // namespace tessik_selfprotect::config_protection
