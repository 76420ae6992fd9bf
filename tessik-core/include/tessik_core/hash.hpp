#pragma once
// Combining the hashes of a composite key's parts.
#include <cstddef>

namespace tessik_core {

inline std::size_t hash_combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace tessik_core
