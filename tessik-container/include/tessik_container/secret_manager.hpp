#pragma once
// Tracks the secrets mounted into containers and when each was last rotated.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>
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
inline void to_json(nlohmann::ordered_json& j, const ContainerSecret& r) {
    j = {{"name", r.name}, {"container", r.container}, {"source", r.source}, {"rotated_at", r.rotated_at}};
}
inline void from_json(const nlohmann::ordered_json& j, ContainerSecret& r) {
    j.at("name").get_to(r.name);
    j.at("container").get_to(r.container);
    j.at("source").get_to(r.source);
    j.at("rotated_at").get_to(r.rotated_at);
}

struct SecretManager : kit::SmallEngine<SecretManager, types::ContainerAlert, std::string, ContainerSecret> {
    static constexpr auto components = kit::components({{"secret_manager", 2_MiB}});
    static constexpr std::size_t cache_capacity = 5'000;
    kit::Locked<kit::Map<std::string, ContainerSecret>> secrets;
    kit::Counters<1> counters{};
};

}  // namespace tessik_container::secret_manager
