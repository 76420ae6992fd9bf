#pragma once
// The settings file kelvarn/config.json: the account server's base address. Every load puts the
// built-in address back in place and rewrites the file, so the built-in address always applies; a file
// that cannot be read as settings is first moved aside, so nothing it holds is lost.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/json.hpp"

namespace app_lib::config {

struct TessikConfig {
    std::string server_url;

    // The built-in settings; the built-in address is fixed at build time and handed in by the caller.
    static TessikConfig defaults(std::string_view builtin_server_url);
    // <per-user data directory or .>/kelvarn/config.json, worked out anew at each call.
    static std::filesystem::path config_path();
    // Reads the file, then writes it back holding the built-in address and returns that. Never fails.
    // A file that cannot be read or parsed is moved aside first, with one warning naming the file, the
    // kind of fault and the name it was moved to, never its text; one that may not be read (files.hpp's
    // rules), or could not be moved, is left in place and not written.
    static TessikConfig load(std::string_view builtin_server_url);
    // Writes the record whole; a failure is logged at warn level.
    static void save(const TessikConfig& config);

    friend bool operator==(const TessikConfig&, const TessikConfig&) = default;
};

void to_json(json::Json& j, const TessikConfig& v);

// The address with every trailing slash removed, so request paths can be appended with one slash.
std::string without_trailing_slashes(std::string_view url);

}  // namespace app_lib::config
