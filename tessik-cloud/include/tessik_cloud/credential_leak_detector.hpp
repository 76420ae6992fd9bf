#pragma once
// Notices cloud credentials that turn up where they should not.
#include <cstdint>
#include <string>

namespace tessik_cloud::credential_leak_detector {

struct CredentialLeak {
    std::string key_id;  // never the secret itself
    std::string location;
    std::string provider;
    std::int64_t found_at = 0;
};

}  // namespace tessik_cloud::credential_leak_detector
