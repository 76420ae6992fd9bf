/*
 * Packs bytes into one LZ4 block behind a four-byte little-endian length, and unpacks them again.
 * The prefix is needed because a bare LZ4 block does not record its decompressed size.
 * Decompression holds the prefix against two bounds before allocating, and failures of LZ4 itself
 * come back as errors.
 */
#include "tessik_core/compression.hpp"

#include <lz4.h>

#include <algorithm>

#include <fmt/format.h>

namespace tessik_core::compression {

namespace {
constexpr std::size_t kPrefix = 4;
// One byte of an LZ4 block never expands to more than 255 bytes, so a length prefix above this bound
// for the block at hand is a lie, refused before anything is allocated for it.
constexpr std::size_t kMaxExpansion = 255;
}

std::size_t max_block_input() { return LZ4_MAX_INPUT_SIZE; }

std::expected<Bytes, TessikError> compress_lz4(std::span<const std::uint8_t> data) {
    if (data.size() > max_block_input()) {
        return std::unexpected(error::Compression{
            fmt::format("input of {} bytes exceeds the LZ4 block limit of {} bytes", data.size(), max_block_input())});
    }
    // The limit checked above fits in an int, so this cast cannot overflow.
    const int n = static_cast<int>(data.size());
    // Room for the worst case, since incompressible data grows slightly; the unused tail is cut
    // off below.
    Bytes out(kPrefix + static_cast<std::size_t>(LZ4_compressBound(n)));
    const auto len = static_cast<std::uint32_t>(data.size());
    // Lowest byte first: a length of 300 is stored as 44, 1, 0, 0.
    for (std::size_t i = 0; i < kPrefix; ++i) out[i] = static_cast<std::uint8_t>(len >> (8 * i));
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(data.data()),
                                             reinterpret_cast<char*>(out.data() + kPrefix), n,
                                             static_cast<int>(out.size() - kPrefix));
    if (written <= 0) return std::unexpected(error::Compression{"LZ4 block compression failed"});
    out.resize(kPrefix + static_cast<std::size_t>(written));
    return out;
}

std::expected<Bytes, TessikError> decompress_lz4(std::span<const std::uint8_t> compressed) {
    if (compressed.size() < kPrefix) return std::unexpected(error::Decompression{"missing length prefix"});
    std::uint32_t len = 0;
    for (std::size_t i = 0; i < kPrefix; ++i) len |= static_cast<std::uint32_t>(compressed[i]) << (8 * i);
    if (len > max_block_input()) return std::unexpected(error::Decompression{"length prefix exceeds the block limit"});
    // For 10 bytes in all, 6 belong to the block, so a prefix above 1530 is refused.
    if (len > (compressed.size() - kPrefix) * kMaxExpansion)
        return std::unexpected(error::Decompression{"length prefix exceeds what the block can expand to"});
    Bytes out(std::max<std::size_t>(len, 1));  // LZ4 wants a real buffer even for an empty block
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(compressed.data() + kPrefix),
                                        reinterpret_cast<char*>(out.data()),
                                        static_cast<int>(compressed.size() - kPrefix), static_cast<int>(len));
    // A block that decodes cleanly but to fewer bytes than promised is an error too.
    if (got < 0 || static_cast<std::uint32_t>(got) != len) {
        return std::unexpected(error::Decompression{"corrupt LZ4 block or wrong length prefix"});
    }
    out.resize(len);
    return out;
}

}  // namespace tessik_core::compression
