#pragma once
// Watches for registered domains that imitate protected ones.
#include <cstdint>
#include <string>

#include "tessik_phishing/types.hpp"

namespace tessik_phishing::lookalike_domain {

struct LookalikeDomain {
    std::string domain;
    std::string imitates;
    double similarity = 0.0;
    std::int64_t first_seen = 0;
};

struct LookalikeReport {
    std::uint64_t checked = 0;
    std::uint64_t lookalikes = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_phishing::lookalike_domain
