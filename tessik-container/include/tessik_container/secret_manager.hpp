#pragma once
// Tracks the secrets mounted into containers and when each was last rotated.
#include <cstdint>
#include <string>

#include <tessik_core/kit/record_json.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_container/types.hpp"

namespace tessik_container::secret_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ContainerSecret {
    std::string name;
    std::string container;
    std::string source;  // where the secret is mounted from
    std::int64_t rotated_at = 0;

    friend bool operator==(const ContainerSecret&, const ContainerSecret&) = default;
};

// Cold-tier JSON, in member order.
TESSIK_RECORD_JSON(ContainerSecret, name, container, source, rotated_at)

struct SecretManager : kit::SmallEngine<SecretManager, types::ContainerAlert, std::string, ContainerSecret> {
    static constexpr auto components = kit::components({{"secret_manager", 2_MiB}});
    static constexpr std::size_t cache_capacity = 5'000;
    kit::Locked<kit::Map<std::string, ContainerSecret>> secrets;
    kit::Counters<1> counters{};
};

}  // namespace tessik_container::secret_manager
