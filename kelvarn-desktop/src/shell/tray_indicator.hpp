#pragma once
// A tray icon as an AppIndicator. Its image is a file in the tray folder, and the indicator is given
// that file's absolute path as its icon, with no icon theme path: a StatusNotifier host shows the file,
// and where none answers (no session bus, a silent one, a tray that speaks only XEmbed) the indicator's
// own status icon is set from the file. An icon theme path would send that fallback through a search of
// GTK's icon theme path, which in Debian 12's build of the library reads past the end of the array on
// each status change.
#include <libayatana-appindicator/app-indicator.h>

#include <expected>
#include <string>

#include "shell/app.hpp"
#include "shell/tray_folder.hpp"

namespace app_lib::shell {

// The indicator of `icon`, its image written to `folder`, its menu built from the icon's (an empty one
// when it has none: an indicator is only shown with a menu), each item calling `on_item` with its id;
// shown (status active).
std::expected<AppIndicator*, std::string> make_tray_indicator(const TrayFolder& folder, const TrayIcon& icon,
                                                              void (*on_item)(const char* id));

}  // namespace app_lib::shell
