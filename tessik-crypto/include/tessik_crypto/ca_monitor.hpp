#pragma once
// Follows the certificate authorities the organisation's certificates chain to.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_crypto/types.hpp"

namespace tessik_crypto::ca_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct CaRecord {
    std::string name;
    std::string fingerprint;
    std::int64_t valid_until = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t issued = 0;
    bool trusted = false;
};

struct CaMonitor : kit::SmallEngine<CaMonitor, types::CryptoAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"ca_monitor", 2_MiB}});
    static constexpr std::size_t cache_capacity = 5'000;
    kit::Locked<kit::Map<std::string, CaRecord>> authorities;
    kit::Counters<1> counters{};
};

}  // namespace tessik_crypto::ca_monitor
