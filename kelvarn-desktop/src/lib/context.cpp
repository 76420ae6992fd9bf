/*
 * Fills the application context from build-time constants and the caller's asset table: one
 * window, a tray entry, icons, package data and the rules from access_rules. The version is parsed
 * first, so one that does not parse returns an error before anything is built.
 */
#include "lib/context.hpp"

#include <fmt/format.h>

namespace app_lib {

std::expected<shell::AppContext, std::string> generate_context(shell::AssetTable assets) {
    auto version = shell::parse_version(kAppVersion);
    if (!version) return std::unexpected(fmt::format("invalid version {}", kAppVersion));

    shell::AppContext context;
    context.product_name = kProductName;
    context.version = kAppVersion;
    context.identifier = kIdentifier;

    shell::WindowSettings main;
    // access_rules grants its commands to this same constant; a different label here would leave
    // the window without them.
    main.label = kMainWindow;
    main.url = "index.html";
    main.title = kProductName;
    main.inner_size = {1280, 820};
    main.min_inner_size = shell::Size{900, 600};
    context.windows.push_back(std::move(main));

    context.tray = shell::TraySettings{
        .icon_path = "icons/32x32.png",
        .icon_as_template = false,
        .menu_on_left_click = true,
        .title = std::nullopt,
        .tooltip = std::string(kProductName),
    };
    context.content_security_policy = std::nullopt;
    context.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};
    context.package = shell::PackageInfo{
        .name = std::string(kProductName),
        .version = *version,
        .authors = "Kelvarn developers",
        .description = "Kelvarn \u2014 Comprehensive Local Security Suite",
        .crate_name = "kelvarn-desktop",
    };
    // One image serves as both window and tray icon, and the size given here must match the
    // embedded picture.
    const shell::Image icon{embedded_icon_png(), 32, 32};
    context.default_window_icon = icon;
    context.tray_icon = icon;
    context.assets = std::move(assets);
    context.access = access_rules();
    return context;
}

}  // namespace app_lib
