#pragma once
// Inspects the certificates and protocol versions of TLS connections.
#include <cstdint>
#include <string>

#include "tessik_web/types.hpp"

namespace tessik_web::ssl_inspector {

struct CertificateInfo {
    std::string subject;
    std::string issuer;
    std::string protocol;
    std::int64_t not_after = 0;
    std::uint32_t key_bits = 0;
    bool self_signed = false;
};

struct SslReport {
    std::uint64_t connections = 0;
    std::uint64_t weak = 0;
    double strong_share = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_web::ssl_inspector
