#pragma once
// Records what each data subject consented to, and when.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_privacy/types.hpp"

namespace tessik_privacy::consent_manager {
namespace kit = tessik_core::kit;

struct ConsentRecord {
    std::string purpose;
    std::string source;
    std::int64_t granted_at = 0;
    std::int64_t expires_at = 0;
    std::int64_t withdrawn_at = 0;  // 0: still given
    std::uint64_t version = 0;
};

struct ConsentManager : kit::SmallEngine<ConsentManager, types::PrivacyAlert, std::string, std::uint64_t> {
    static constexpr std::size_t cache_capacity = 10'000;

    kit::Locked<kit::Map<std::string, std::vector<ConsentRecord>>> consents;
    kit::Counters<2> counters{};
};

}  // namespace tessik_privacy::consent_manager
