#pragma once
// Everything about the application that is fixed when the executable is built.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/access.hpp"
#include "shell/assets.hpp"

namespace app_lib::shell {

struct Size {
    double width = 0;
    double height = 0;
};

struct WindowSettings {
    std::string label;
    std::string url;  // the entry document inside the asset table
    std::string title;
    Size inner_size;
    std::optional<Size> min_inner_size;
    std::optional<Size> max_inner_size;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorated = true;
    bool visible = true;
    bool focused = true;
    bool fullscreen = false;
    bool maximized = false;
    bool always_on_top = false;
    bool drag_drop = true;
    bool devtools = false;
};

struct TraySettings {
    std::string icon_path;  // as configured; the pixels are the context's tray image
    bool icon_as_template = false;
    bool menu_on_left_click = true;
    std::optional<std::string> title;
    std::string tooltip;
};

struct Version {
    std::uint64_t major = 0, minor = 0, patch = 0;
    friend bool operator==(const Version&, const Version&) = default;
};

struct PackageInfo {
    std::string name;
    Version version;
    std::string authors;
    std::string description;
    std::string crate_name;
};

// An embedded image: PNG bytes (what the tray needs) and the decoded size.
struct Image {
    std::span<const std::uint8_t> png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct AppContext {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowSettings> windows;
    std::optional<TraySettings> tray;
    std::optional<std::string> content_security_policy;
    std::vector<std::string> bundle_icons;
    PackageInfo package;
    Image default_window_icon;
    Image tray_icon;
    AssetTable assets;
    AccessRules access;
};

// "MAJOR.MINOR.PATCH" with decimal parts and no pre-release or build part.
std::optional<Version> parse_version(std::string_view text);

}  // namespace app_lib::shell
