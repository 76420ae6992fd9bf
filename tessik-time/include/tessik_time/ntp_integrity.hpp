#pragma once
// Checks that time replies are authentic: which servers are trusted and how they answered.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_time/types.hpp"

namespace tessik_time::ntp_integrity {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ServerTrust {
    std::string key_id;
    std::uint64_t authenticated = 0;
    std::uint64_t rejected = 0;
};

struct NtpIntegrity : kit::SmallEngine<NtpIntegrity, types::TimeAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"ntp_integrity", 1_MiB}});
    static constexpr std::size_t cache_capacity = 1'000;

    kit::Locked<kit::Map<std::string, ServerTrust>> servers;
    kit::Counters<2> counters{};
};

}  // namespace tessik_time::ntp_integrity
