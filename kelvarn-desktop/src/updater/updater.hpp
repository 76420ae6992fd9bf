#pragma once
// The update check: fetches the vendor's manifest and tells the page whether a newer release exists.
//
// Command `check_for_update`: no arguments (an argument object is not read), no shared state; runs as a
// task (one blocking HTTP GET, at most 30 s); replies UpdateCheck and never an error: every failure is
// logged under app_lib::updater and answered with no_update().
#include <string>
#include <string_view>

#include "common/json.hpp"

namespace app_lib::updater {

inline constexpr std::string_view kCurrentVersion = "0.2.0";
inline constexpr std::size_t kMaxManifestBytes = 1 << 20;

struct VersionInfo {
    std::string version;
    std::string download_url;
    std::string release_notes;
};

struct UpdateCheck {
    std::string current_version;
    std::string latest_version;
    bool update_available = false;
    std::string download_url;
    std::string release_notes;
    friend bool operator==(const UpdateCheck&, const UpdateCheck&) = default;
};

void to_json(json::Json& j, const UpdateCheck& v);

// `manifest_url` is the built-in manifest address.
UpdateCheck check_for_update(const std::string& manifest_url);
// True when `candidate`'s major.minor.patch is greater than `current`'s; pieces that are not unsigned
// 32-bit numbers are dropped and the rest move up, missing ones count as 0.
bool is_newer(std::string_view candidate, std::string_view current);
UpdateCheck no_update();

}  // namespace app_lib::updater
