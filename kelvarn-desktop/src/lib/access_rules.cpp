// The built-in commands granted to the main window: the default sets of the core groups, the
// notification group's default set and the shell group's "open". Nothing else, and nothing of the
// log facility.
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "lib/context.hpp"

namespace app_lib {

namespace {
// A group name with a view of its commands. The span owns nothing: it points at the constexpr
// arrays below, whose static storage lasts as long as the program.
struct GrantedGroup {
    std::string_view group;
    std::span<const std::string_view> commands;
};

// The count is part of the type. One name too many does not compile, but a count left too high
// fills the tail with empty names, and access_rules would then grant a key that ends in `|` with
// no command. Change the list and its count together.
constexpr std::array<std::string_view, 7> kApp{"version", "name", "shell_version", "identifier", "bundle_type",
                                               "register_listener", "remove_listener"};
constexpr std::array<std::string_view, 4> kEvent{"listen", "unlisten", "emit", "emit_to"};
// `new` also stands in kMenu and kTray; the group name in each key keeps the three grants apart.
constexpr std::array<std::string_view, 5> kImage{"new", "from_bytes", "from_path", "rgba", "size"};
constexpr std::array<std::string_view, 22> kMenu{
    "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
    "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled", "set_accelerator",
    "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"};
constexpr std::array<std::string_view, 8> kPath{"resolve_directory", "resolve", "normalize", "join",
                                                "dirname", "extname", "basename", "is_absolute"};
constexpr std::array<std::string_view, 1> kResources{"close"};
constexpr std::array<std::string_view, 11> kTray{"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip",
                                                 "set_title", "set_visible", "set_temp_dir_path", "set_icon_as_template",
                                                 "set_show_menu_on_left_click"};
constexpr std::array<std::string_view, 4> kWebview{"get_all_webviews", "webview_position", "webview_size",
                                                   "internal_toggle_devtools"};
constexpr std::array<std::string_view, 26> kWindow{
    "get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
    "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
    "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title",
    "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position",
    "theme", "is_always_on_top", "internal_toggle_maximize"};
constexpr std::array<std::string_view, 16> kNotification{
    "is_permission_granted", "request_permission", "notify", "register_action_types", "register_listener",
    "cancel", "get_pending", "remove_active", "get_active", "check_permissions", "show", "batch",
    "list_channels", "delete_channel", "create_channel", "permission_state"};
constexpr std::array<std::string_view, 1> kShell{"open"};

// A list takes effect only through its entry here. The group string becomes part of the key, so a
// misspelled one grants a different key. The length is deduced, so a new group needs no count.
constexpr std::array kGranted{
    GrantedGroup{"app", kApp},         GrantedGroup{"event", kEvent},     GrantedGroup{"image", kImage},
    GrantedGroup{"menu", kMenu},       GrantedGroup{"path", kPath},       GrantedGroup{"resources", kResources},
    GrantedGroup{"tray", kTray},       GrantedGroup{"webview", kWebview}, GrantedGroup{"window", kWindow},
    GrantedGroup{"notification", kNotification}, GrantedGroup{"shell", kShell},
};
}  // namespace

// Builds the rules anew at each call, with one allow for each listed command: 105 in all, from 7
// for `app` down to 1 for `shell`. The pair `shell` and `open` gives kBuiltinPrefix followed by
// `shell|open`. Each key is granted to the label kMainWindow alone, so a window with another label
// gets nothing from these lists.
shell::AccessRules access_rules() {
    shell::AccessRules rules;
    for (const auto& granted : kGranted)
        for (auto command : granted.commands)
            rules.allow(fmt::format("{}{}|{}", shell::kBuiltinPrefix, granted.group, command), {std::string(kMainWindow)});
    return rules;
}

}  // namespace app_lib
