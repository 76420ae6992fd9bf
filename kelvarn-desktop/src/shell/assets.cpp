/*
 * Indexes the embedded rows by key and decompresses a file each time it is asked for; nothing
 * decompressed is kept, so repeated requests repeat the work.
 */
#include "shell/assets.hpp"

#include <brotli/decode.h>

#include <memory>

namespace app_lib::shell {

// The map holds views, so the rows' keys and bytes must outlive the table. When a key occurs
// twice, emplace keeps the first row.
AssetTable::AssetTable(std::span<const AssetRow> rows) {
    rows_.reserve(rows.size());
    for (const auto& row : rows) rows_.emplace(row.key, row.compressed);
}

std::optional<std::string> AssetTable::get(std::string_view key) const {
    auto it = rows_.find(key);
    if (it == rows_.end()) return std::nullopt;
    return brotli_decompress(it->second);
}

std::vector<std::string_view> AssetTable::keys() const {
    std::vector<std::string_view> out;
    // The order is that of the hash map, so callers must not rely on it.
    for (const auto& [key, _] : rows_) out.push_back(key);
    return out;
}

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) return std::nullopt;
    std::string out;
    out.reserve(compressed.size());
    const std::uint8_t* next_in = compressed.data();
    std::size_t available_in = compressed.size();
    std::uint8_t chunk[16384];
    for (;;) {
        std::uint8_t* next_out = chunk;
        std::size_t available_out = sizeof chunk;
        auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        // Appended before the result is examined, because the last piece of output arrives
        // together with success.
        out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
        // Bytes left over after the end of the stream make the whole input invalid.
        if (result == BROTLI_DECODER_RESULT_SUCCESS) return available_in == 0 ? std::optional(std::move(out)) : std::nullopt;
        // The chunk is full: the next pass empties it again while the decoder keeps its place in
        // the input.
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        return std::nullopt;  // an error, or input that ends before the stream does
    }
}

}  // namespace app_lib::shell
