#pragma once
// Checks that safety-instrumented systems stay within their limits.
#include <cstdint>

namespace tessik_ot::safety_validator {

struct SafetyReport {
    std::uint64_t systems = 0;
    std::uint64_t trips = 0;
    double margin = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_ot::safety_validator
