#pragma once
// The cryptography library's alert record and severity, and the figures its report modules checkpoint.
#include <cstdint>

#include <tessik_core/kit/alert.hpp>

namespace tessik_crypto::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using CryptoAlert = tessik_core::kit::Alert<struct CryptoLibrary>;

// What a report-layout module checkpoints: how much it saw, how much of that stood out, the score
// its computation gave, and when. Each module names it after its report.
struct ReportFigures {
    std::uint64_t seen = 0;
    std::uint64_t flagged = 0;
    double score = 0.0;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

}  // namespace tessik_crypto::types
