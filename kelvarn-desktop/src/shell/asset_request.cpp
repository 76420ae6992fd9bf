/*
 * Answers a page request from the embedded table: the path loses one trailing slash, is
 * percent-decoded, and is tried under several keys until one yields bytes. Those bytes are then
 * labelled by their leading signature or, failing that, by the extension in the requested path.
 * The functions keep no state between calls, so a response depends on the table, path and origin
 * alone. An unknown path still gets the entry document with status 200; status 500 is left for a
 * table that cannot supply even that.
 */
#include "shell/asset_request.hpp"

#include <array>
#include <cctype>
#include <optional>

#include <fmt/format.h>

#include "common/text.hpp"

namespace app_lib::shell {

namespace {

// Only `text` is folded, so `prefix` must already be lower case. The cast keeps std::tolower
// defined for bytes above 0x7F.
bool starts_with_ci(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::optional<std::string_view> sniff(std::string_view bytes) {
    struct Signature {
        std::string_view magic;
        std::string_view type;
    };
    // Signatures with zero bytes state their length: a string_view made from a plain literal stops
    // at the first NUL, which here would give an empty magic that matches any input.
    static constexpr std::array signatures{
        Signature{"\x89PNG\r\n\x1a\n", "image/png"},
        Signature{"\xFF\xD8\xFF", "image/jpeg"},
        Signature{"GIF87a", "image/gif"},
        Signature{"GIF89a", "image/gif"},
        Signature{std::string_view("\x00\x00\x01\x00", 4), "image/vnd.microsoft.icon"},
        Signature{"%PDF-", "application/pdf"},
        Signature{"wOFF", "font/woff"},
        Signature{"wOF2", "font/woff2"},
        Signature{std::string_view("\x00\x61\x73\x6d", 4), "application/wasm"},
        Signature{"\x1F\x8B", "application/gzip"},
        Signature{"PK\x03\x04", "application/zip"},
    };
    for (const auto& s : signatures)
        if (bytes.starts_with(s.magic)) return s.type;
    // Bytes 4 to 7 of a RIFF file hold its size, so the format tag is read at offset 8, which
    // takes at least 12 bytes.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";

    // Markup may follow a UTF-8 byte order mark and white space, so both are skipped, on a view
    // that leaves `bytes` as it was.
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    if (text.starts_with("<?xml")) return "text/xml";
    static constexpr std::array<std::string_view, 8> html_openings{"<!doctype html", "<html", "<head", "<body",
                                                                   "<script", "<iframe", "<title", "<!--"};
    for (auto opening : html_openings) {
        if (!starts_with_ci(text, opening)) continue;
        // A comment opening has no tag name whose end would need checking.
        if (opening == "<!--") return "text/html";
        // the tag name must end here, as in "<html>" or "<html lang=...>", not "<htmlx"
        char next = text.size() > opening.size() ? text[opening.size()] : '\0';
        // Text that stops right after the name gives '\0' above and does not count as HTML.
        if (next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r') return "text/html";
    }
    return std::nullopt;
}

// Looks for the dot in the last segment only: "v1.2/readme" has no extension and gives text/html.
// The comparison is case-sensitive, and an extension outside the table also gives text/html.
std::string_view type_for_extension(std::string_view path) {
    auto slash = path.rfind('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return "text/html";
    auto ext = name.substr(dot + 1);
    struct Entry {
        std::string_view ext, type;
    };
    static constexpr std::array table{
        Entry{"html", "text/html"},       Entry{"htm", "text/html"},          Entry{"js", "text/javascript"},
        Entry{"mjs", "text/javascript"},  Entry{"css", "text/css"},           Entry{"json", "application/json"},
        Entry{"txt", "text/plain"},       Entry{"svg", "image/svg+xml"},      Entry{"png", "image/png"},
        Entry{"ico", "image/vnd.microsoft.icon"}, Entry{"woff", "font/woff"}, Entry{"woff2", "font/woff2"},
        Entry{"wasm", "application/wasm"}, Entry{"csv", "text/csv"},          Entry{"xml", "application/xml"},
    };
    for (const auto& e : table)
        if (ext == e.ext) return e.type;
    return "text/html";
}

}  // namespace

std::string percent_decode(std::string_view text) { return text::lossy_utf8(text::percent_decode_bytes(text)); }

std::string content_type_for(std::string_view asset_path, std::string_view bytes) {
    // The signature wins over the name: PNG bytes requested as "logo.txt" go out as image/png.
    if (auto sniffed = sniff(bytes); sniffed && *sniffed != "text/plain") return std::string(*sniffed);
    return std::string(type_for_extension(asset_path));
}

AssetResponse answer_asset_request(const AssetTable& table, std::string_view path, std::string_view origin) {
    // "/docs/" is looked up like "/docs", and "/" becomes empty, which selects index.html below.
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::string asset_path = percent_decode(path);
    if (asset_path.empty()) asset_path = "index.html";
    else if (asset_path.front() == '/') asset_path.erase(0, 1);

    // One leading slash was erased above, so "//a" still has one here and must not get another.
    std::string key = asset_path.starts_with('/') ? asset_path : "/" + asset_path;
    // For "/docs" the keys tried are "/docs", "/docs.html", "/docs/index.html" and "/index.html".
    // A row that fails to decompress counts as a miss, so the search goes on.
    std::optional<std::string> body = table.get(key);
    if (!body) body = table.get(key + ".html");
    if (!body) body = table.get(key + "/index.html");
    if (!body) body = table.get("/index.html");

    AssetResponse response;
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    if (!body) {
        response.status = 500;
        response.content_type = "text/plain";
        response.body = fmt::format("asset not found: {}", asset_path);
        return response;
    }
    // The type is judged from the requested path, not from the key that matched.
    response.content_type = content_type_for(asset_path, *body);
    response.body = std::move(*body);
    return response;
}

}  // namespace app_lib::shell
