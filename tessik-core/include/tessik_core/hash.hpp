#pragma once
// Hashing helpers for composite keys.
#include <cstddef>
#include <functional>
#include <utility>

namespace tessik_core {

inline std::size_t hash_combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

struct PairHash {
    template <typename A, typename B>
    std::size_t operator()(const std::pair<A, B>& p) const {
        return hash_combine(std::hash<A>{}(p.first), std::hash<B>{}(p.second));
    }
};

}  // namespace tessik_core
