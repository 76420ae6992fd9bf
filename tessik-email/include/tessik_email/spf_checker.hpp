#pragma once
// Checks that a message's sending host is one its domain's SPF record allows.
#include <cstdint>

#include "tessik_email/types.hpp"

namespace tessik_email::spf_checker {

struct SpfReport {
    std::uint64_t checks = 0;
    std::uint64_t passes = 0;
    std::uint64_t failures = 0;
    double pass_share = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_email::spf_checker
