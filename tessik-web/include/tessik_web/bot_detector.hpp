#pragma once
// Tells automated clients from people by their request rhythm and fingerprints.
#include <cstdint>
#include <string>

#include "tessik_web/types.hpp"

namespace tessik_web::bot_detector {

struct ClientFingerprint {
    std::string user_agent;
    std::string tls_fingerprint;
    std::uint64_t requests = 0;
    std::int64_t first_seen = 0;
    double bot_score = 0.0;
};

struct BotReport {
    std::uint64_t clients = 0;
    std::uint64_t bots = 0;
    double bot_share = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_web::bot_detector
