#pragma once
// Compact JSON of a value, compressed as one LZ4 block behind a little-endian 32-bit length prefix.
// The JSON keeps the members in the order the value's serialiser writes them.
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessik_core/error.hpp"

namespace tessik_core::compression {

using Bytes = std::vector<std::uint8_t>;

// The largest input one LZ4 block can hold; anything longer is refused.
std::size_t max_block_input();

std::expected<Bytes, TessikError> compress_lz4(std::span<const std::uint8_t> data);
std::expected<Bytes, TessikError> decompress_lz4(std::span<const std::uint8_t> compressed);

template <typename T>
std::expected<Bytes, TessikError> serialize_and_compress(const T& value) {
    std::string text;
    try {
        text = nlohmann::ordered_json(value).dump();  // strict: invalid UTF-8 is the writer's error
    } catch (const nlohmann::ordered_json::exception& e) {
        return std::unexpected(error::Json{e.id, e.what()});
    }
    return compress_lz4(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

template <typename T>
std::expected<T, TessikError> decompress_and_deserialize(std::span<const std::uint8_t> compressed) {
    auto bytes = decompress_lz4(compressed);
    if (!bytes) return std::unexpected(bytes.error());
    try {
        return nlohmann::ordered_json::parse(bytes->begin(), bytes->end()).get<T>();
    } catch (const nlohmann::ordered_json::exception& e) {
        return std::unexpected(error::Json{e.id, e.what()});
    }
}

}  // namespace tessik_core::compression
