#pragma once
// Keeps which second factor each user has enrolled.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::mfa_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct MfaEngine : kit::SmallEngine<MfaEngine, types::IdentityAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"mfa_engine", 4_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;
    kit::Locked<kit::Map<std::string, std::string>> factors;  // user -> factor kind
    kit::Counters<1> counters{};
    bool required = true;
};

}  // namespace tessik_identity::mfa_engine
