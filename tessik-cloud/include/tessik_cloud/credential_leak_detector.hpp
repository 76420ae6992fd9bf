#pragma once
// Notices cloud credentials that turn up where they should not.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_cloud/cloud_engine.hpp"

namespace tessik_cloud::credential_leak_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct CredentialLeak {
    std::string key_id;  // never the secret itself
    std::string location;
    std::string provider;
    std::int64_t found_at = 0;
};

struct CredentialLeakDetector : cloud_engine::FlagEngine<CredentialLeakDetector> {
    static constexpr auto components = kit::components({{"credential_leak_detector", 2_MiB}});
    kit::Locked<std::vector<CredentialLeak>> leaks;
};

}  // namespace tessik_cloud::credential_leak_detector
