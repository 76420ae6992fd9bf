#pragma once
// The single sign-on providers in use and the tokens they issued.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::sso_provider {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SsoProvider {
    std::string name;
    std::string protocol;
    std::string issuer;
    std::int64_t added_at = 0;  // seconds since the Unix epoch, UTC
};

struct SsoToken {
    std::string subject;
    std::string provider;
    std::string audience;
    kit::Map<std::string, std::string> claims;
    std::int64_t issued_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t expires_at = 0;
};

using SsoReport = types::ReportFigures;

struct SsoManager : kit::Report<SsoManager, types::IdentityAlert, std::string, std::int64_t, SsoReport> {
    static constexpr auto components = kit::components({{"sso_cache", 8_MiB}, {"sso_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<std::vector<SsoProvider>> providers;
    kit::Locked<kit::Map<std::string, SsoToken>> tokens;
    kit::Counters<2> counters{};
};

}  // namespace tessik_identity::sso_provider
