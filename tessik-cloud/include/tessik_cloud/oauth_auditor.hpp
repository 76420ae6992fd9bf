/*
 * Keeps OAuth tokens in one locked, string-keyed map inside an engine that passes itself to its
 * base as a template argument.
 */
#pragma once
// Audits the OAuth grants given to third-party applications.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_cloud/cloud_engine.hpp"

namespace tessik_cloud::oauth_auditor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct OauthToken {
    std::string client_id;
    std::string user;
    std::vector<std::string> scopes;
    // Nothing ties this list to `scopes`, so a writer that changes one must update the other.
    std::vector<std::string> risky_scopes;
    std::int64_t issued_at = 0;
    std::int64_t expires_at = 0;
};

struct OauthAuditor : cloud_engine::FlagEngine<OauthAuditor> {
    static constexpr auto components = kit::components({{"oauth_auditor", 2_MiB}});
    kit::Locked<kit::Map<std::string, OauthToken>> tokens;
};

}  // namespace tessik_cloud::oauth_auditor
