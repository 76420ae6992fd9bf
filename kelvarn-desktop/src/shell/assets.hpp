#pragma once
// The embedded page: every file stored as one brotli stream under its absolute path.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app_lib::shell {

struct AssetRow {
    std::string_view key;  // "/" + the path under the page's build output
    std::span<const std::uint8_t> compressed;
};

class AssetTable {
public:
    AssetTable() = default;
    explicit AssetTable(std::span<const AssetRow> rows);

    // The file's decompressed bytes; none when no row has exactly this key or the row does not decompress.
    std::optional<std::string> get(std::string_view key) const;
    std::size_t size() const { return rows_.size(); }
    std::vector<std::string_view> keys() const;

private:
    std::unordered_map<std::string_view, std::span<const std::uint8_t>> rows_;
};

// Decodes one complete brotli stream; none when it is malformed or truncated.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed);

}  // namespace app_lib::shell
