#include "tessik_core/kit/hash.hpp"

#include <chrono>
#include <random>

#include <xxhash.h>

namespace tessik_core::kit {

namespace {
std::uint64_t draw_seed() {
    try {
        std::random_device source;
        return (static_cast<std::uint64_t>(source()) << 32) ^ source();
    } catch (...) {
        // No random source: the clock still keeps the seed unknown to whoever picks the keys.
        return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
}
}  // namespace

std::uint64_t process_seed() {
    static const std::uint64_t seed = draw_seed();
    return seed;
}

std::size_t seeded_hash(std::string_view bytes) {
    return static_cast<std::size_t>(XXH3_64bits_withSeed(bytes.data(), bytes.size(), process_seed()));
}

std::size_t seeded_hash(std::uint64_t value) {
    // splitmix64's finaliser over the seeded value.
    std::uint64_t z = value + process_seed() + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

}  // namespace tessik_core::kit
