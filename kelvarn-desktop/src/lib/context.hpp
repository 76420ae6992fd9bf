#pragma once
// The generated application context: Kelvarn's identity, window, tray, icons and access rules, fixed
// at build time, around the asset table of the embedded page.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "shell/assets.hpp"
#include "shell/context.hpp"

namespace app_lib {

inline constexpr std::string_view kProductName = "Kelvarn";
inline constexpr std::string_view kAppVersion = "0.2.0";
inline constexpr std::string_view kIdentifier = "com.kelvarn.desktop";
inline constexpr std::string_view kMainWindow = "main";

// The context builder; its only failure is a constant that does not parse.
std::expected<shell::AppContext, std::string> generate_context(shell::AssetTable assets);

shell::AccessRules access_rules();

// Compiled in at build time.
std::span<const shell::AssetRow> embedded_asset_rows();
std::span<const std::uint8_t> embedded_icon_png();  // icons/32x32.png

}  // namespace app_lib
