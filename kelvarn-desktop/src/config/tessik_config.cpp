#include "config/tessik_config.hpp"

#include "common/dirs.hpp"
#include "common/files.hpp"
#include "common/json_read.hpp"
#include "common/log.hpp"
#include "common/move_aside.hpp"

namespace app_lib::config {

namespace {
constexpr std::string_view kTarget = "app_lib::config";

// The settings may hold a server address with credentials in it: an error names the place and the
// kind of fault, never the text.
std::expected<TessikConfig, std::string> parse(std::string_view text) {
    auto doc = json::parse_document(text, json::Quoting::none);
    if (!doc) return std::unexpected(doc.error());
    json::RecordReader r(*doc, doc->value, {}, "TessikConfig", {"server_url"});
    TessikConfig config{r.text("server_url")};
    if (!r.ok()) return std::unexpected(r.error());
    return config;
}
}  // namespace

TessikConfig TessikConfig::defaults(std::string_view builtin_server_url) {
    return TessikConfig{std::string(builtin_server_url)};
}

std::filesystem::path TessikConfig::config_path() {
    return dirs::data_dir().value_or(std::filesystem::path(".")) / "kelvarn" / "config.json";
}

TessikConfig TessikConfig::load(std::string_view builtin_server_url) {
    TessikConfig result = defaults(builtin_server_url);
    const auto path = config_path();
    std::error_code ec;
    bool keep_file = false;  // a file that is not ours to read, or could not be moved aside
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        auto text = files::read_text(path);
        if (!text && text.error().refused) {
            log::warn(kTarget, "Not reading {}: {}", path.string(), text.error().text);
            keep_file = true;
        } else if (text || !text.error().missing) {  // missing: a link to a file the save makes
            auto parsed = text ? parse(*text) : std::unexpected(text.error().text);
            if (parsed) {
                result = *parsed;
            } else if (auto moved = files::move_aside(path)) {
                log::warn(kTarget, "Failed to read {}: {}; moved it aside to {}, so the built-in settings apply",
                          path.string(), parsed.error(), moved->string());
            } else {
                log::warn(kTarget, "Failed to read {}: {}; it could not be moved aside either ({}), so it is left as it is",
                          path.string(), parsed.error(), moved.error());
                keep_file = true;
            }
        }
    }
    result.server_url = std::string(builtin_server_url);
    if (!keep_file) save(result);
    return result;
}

void TessikConfig::save(const TessikConfig& config) {
    auto path = config_path();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // A new file gets the default permissions of a new file; an existing one keeps its own.
    if (auto saved = files::write_atomic(path, json::pretty(json::Json(config))); !saved)
        log::warn(kTarget, "Failed to save config.json: {}", saved.error());
}

std::string without_trailing_slashes(std::string_view url) {
    while (url.ends_with('/')) url.remove_suffix(1);
    return std::string(url);
}

void to_json(json::Json& j, const TessikConfig& v) { j = json::Json{{"server_url", v.server_url}}; }

}  // namespace app_lib::config
