#pragma once
// Audits the TLS configuration of the organisation's endpoints.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_crypto/types.hpp"

namespace tessik_crypto::tls_auditor {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

struct TlsAuditResult {
    std::string endpoint;
    std::string protocol;
    std::string cipher;
    std::vector<std::string> findings;
    std::int64_t audited_at = 0;  // seconds since the Unix epoch, UTC
    std::uint16_t port = 0;
    bool passed = false;
};

struct TlsWindowSummary {
    std::uint64_t count = 0;
    std::uint64_t failed = 0;
};

// The cache tells whether an endpoint passed its last audit.
struct TlsAuditor
    : kit::Window<TlsAuditor, types::CryptoAlert, std::string, bool, TlsWindowSummary, kit::with::Cell<float>> {
    static constexpr auto components = kit::components({{"tls_cache", 2_MiB}, {"tls_audit", 128_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 10'000, .prune_limit = 50'000, .max_age = 604'800s};
    static constexpr kit::compute::PercentZero compute{};
    kit::Locked<kit::Map<std::string, TlsAuditResult>> results;
    kit::Counters<2> counters{};
};

}  // namespace tessik_crypto::tls_auditor
