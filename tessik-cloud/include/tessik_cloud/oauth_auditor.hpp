#pragma once
// Audits the OAuth grants given to third-party applications.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_cloud::oauth_auditor {

struct OauthToken {
    std::string client_id;
    std::string user;
    std::vector<std::string> scopes;
    std::vector<std::string> risky_scopes;
    std::int64_t issued_at = 0;
    std::int64_t expires_at = 0;
};

}  // namespace tessik_cloud::oauth_auditor
