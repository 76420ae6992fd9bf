#pragma once
// The hasher of the modules' own maps and sets: seeded once per process from the system's random
// source, so that which keys collide cannot be known in advance.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "tessik_core/hash.hpp"

namespace tessik_core::kit {

// The same for every call in one process, different between processes.
std::uint64_t process_seed();
// The seeded hash of a byte string.
std::size_t seeded_hash(std::string_view bytes);
// The seeded hash of a 64-bit value (a full-avalanche mix of the value and the seed).
std::size_t seeded_hash(std::uint64_t value);

template <typename T>
concept TextKey = std::convertible_to<const T&, std::string_view>;

struct SeededHash {
    using is_transparent = void;  // text maps can be searched with a string_view

    std::size_t operator()(std::string_view text) const { return seeded_hash(text); }

    template <typename T>
        requires std::integral<T> || std::is_enum_v<T>
    std::size_t operator()(T value) const {
        return seeded_hash(static_cast<std::uint64_t>(value));
    }

    template <typename A, typename B>
    std::size_t operator()(const std::pair<A, B>& p) const {
        return hash_combine((*this)(p.first), (*this)(p.second));
    }

    template <typename... T>
    std::size_t operator()(const std::tuple<T...>& t) const {
        return std::apply([this](const auto&... part) {
            std::size_t h = 0;
            ((h = hash_combine(h, (*this)(part))), ...);
            return h;
        }, t);
    }

    // Any other key with a std::hash (addresses, records): its hash, mixed with the seed.
    template <typename T>
        requires(!TextKey<T> && !std::integral<T> && !std::is_enum_v<T>) && requires(const T& v) { std::hash<T>{}(v); }
    std::size_t operator()(const T& value) const {
        return seeded_hash(static_cast<std::uint64_t>(std::hash<T>{}(value)));
    }
};

template <typename K, typename V>
using Map = std::unordered_map<K, V, SeededHash, std::equal_to<>>;
template <typename K>
using Set = std::unordered_set<K, SeededHash, std::equal_to<>>;

}  // namespace tessik_core::kit
