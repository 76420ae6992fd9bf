/*
 * Hashes bytes with unseeded 64-bit XXH3, so equal content hashes equal across runs.
 */
#include "tessik_core/dedup.hpp"

#include <xxhash.h>

namespace tessik_core::dedup {

std::uint64_t content_hash(std::span<const std::uint8_t> bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

}  // namespace tessik_core::dedup
