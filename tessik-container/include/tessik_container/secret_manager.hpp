#pragma once
// Tracks the secrets mounted into containers and when each was last rotated.
#include <cstdint>
#include <string>

namespace tessik_container::secret_manager {

struct ContainerSecret {
    std::string name;
    std::string container;
    std::string source;  // where the secret is mounted from
    std::int64_t rotated_at = 0;
};

}  // namespace tessik_container::secret_manager
