#pragma once
// Checks the application's own binaries against their known digests and signatures.
#include <cstdint>
#include <string>

#include "tessik_selfprotect/protection_report.hpp"

namespace tessik_selfprotect::binary_integrity {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using IntegrityReport = types::ReportFigures;

struct BinaryRecord {
    std::string path;
    std::string digest;
    std::string signer;
    std::int64_t verified_at = 0;
    std::uint64_t size = 0;
};

struct CheckStats {
    std::uint64_t checks = 0;
    std::uint64_t failures = 0;
    std::int64_t last_check = 0;
    std::int64_t last_failure = 0;
};

struct BinaryIntegrity : protection_report::ProtectionReport<BinaryIntegrity, IntegrityReport> {
    static constexpr auto components = kit::components({{"bin_int_cache", 2_MiB}, {"bin_int_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    // The share of binaries whose match score falls below one half.
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100};

    kit::Locked<kit::Map<std::string, BinaryRecord>> binaries;
    kit::Locked<kit::Map<std::string, CheckStats>> stats;
};

}  // namespace tessik_selfprotect::binary_integrity
