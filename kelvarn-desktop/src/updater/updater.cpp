/*
 * Fetches a JSON manifest over HTTP and compares its version with the built-in one. A version
 * string is split by triple, its pieces are parsed by piece_number, and is_newer compares the
 * resulting number triples. Transport and parse failures end in a logged warning and no_update(),
 * so the caller gets a complete UpdateCheck either way. Nothing is kept between calls.
 */
#include "updater/updater.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <expected>

#include "common/json_read.hpp"
#include "common/log.hpp"
#include "net/http_client.hpp"

namespace app_lib::updater {

namespace {

constexpr std::string_view kTarget = "app_lib::updater";

// from_chars takes no plus sign, so one is stripped first: "+7" gives 7. The whole piece must be
// consumed, so "7a", "++7", an empty piece and 4294967296 (one past the 32-bit range) give
// nullopt.
std::optional<std::uint32_t> piece_number(std::string_view piece) {
    if (piece.starts_with('+')) piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

// Slots fill from the left with the pieces that parse: "2.5" becomes {2, 5, 0} and "1.x.3" becomes
// {1, 3, 0}. Reading stops at the third kept number.
std::array<std::uint32_t, 3> triple(std::string_view version) {
    std::array<std::uint32_t, 3> parts{0, 0, 0};
    std::size_t kept = 0;
    while (kept < parts.size()) {
        auto dot = version.find('.');
        if (auto n = piece_number(version.substr(0, dot))) parts[kept++] = *n;
        // Without a further dot, substr above took the whole rest, so the last piece is read
        // before leaving.
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return parts;
}

std::expected<VersionInfo, std::string> read_manifest(std::string_view body) {
    auto doc = json::parse_document(body);
    if (!doc) return std::unexpected(doc.error());
    json::RecordReader r(*doc, doc->value, {}, "VersionInfo", {"version", "download_url", "release_notes"});
    VersionInfo info{r.text("version"), r.text("download_url"), r.text("release_notes")};
    if (!r.ok()) return std::unexpected(r.error());
    return info;
}

}  // namespace

void to_json(json::Json& j, const UpdateCheck& v) {
    j = json::Json::object();
    j["current_version"] = v.current_version;
    j["latest_version"] = v.latest_version;
    j["update_available"] = v.update_available;
    j["download_url"] = v.download_url;
    j["release_notes"] = v.release_notes;
}

// std::array compares from the left by number, so 0.10.0 is newer than 0.9.9, and equal triples
// are not newer.
bool is_newer(std::string_view candidate, std::string_view current) { return triple(candidate) > triple(current); }

UpdateCheck no_update() {
    return UpdateCheck{std::string(kCurrentVersion), std::string(kCurrentVersion), false, "", ""};
}

UpdateCheck check_for_update(const std::string& manifest_url) {
    net::Options options;
    options.max_body = kMaxManifestBytes;
    auto reply = net::get(manifest_url, options);
    if (!reply) {
        bool body_failed = reply.error().kind == net::ErrorKind::Body || reply.error().kind == net::ErrorKind::Decode;
        if (body_failed) log::warn(kTarget, "Failed to parse version info: {}", reply.error().describe());
        else log::warn(kTarget, "Failed to check for updates: {}", reply.error().describe());
        return no_update();
    }
    auto manifest = read_manifest(reply->body);  // whatever the status code
    if (!manifest) {
        // The parser's own error text is dropped here; the log carries the general decode message.
        log::warn(kTarget, "Failed to parse version info: {}", net::decode_error().describe());
        return no_update();
    }
    bool newer = is_newer(manifest->version, kCurrentVersion);
    log::info(kTarget, "Update check: current={} latest={} update={}", kCurrentVersion, manifest->version, newer);
    return UpdateCheck{std::string(kCurrentVersion), manifest->version, newer, manifest->download_url,
                       manifest->release_notes};
}

}  // namespace app_lib::updater
