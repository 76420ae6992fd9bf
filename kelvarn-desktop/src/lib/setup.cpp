/*
 * Puts the tray icon with its two-item menu on the shell app and answers clicks on it. The ids
 * given to the menu items are the strings on_menu_event compares, so both must change together.
 */
#include "lib/setup.hpp"

namespace app_lib {

shell::Status setup(shell::App& app) {
    std::vector<shell::MenuItem> menu{
        {.id = "show", .text = "Show Kelvarn", .enabled = true},
        {.id = "quit", .text = "Quit", .enabled = true},
    };
    // A failed icon ends the setup here, before the handler is registered.
    if (auto added = app.add_tray_icon(shell::TrayIcon{"", app.context().default_window_icon,
                                                       std::string(kMenuIconTooltip), std::move(menu)});
        !added)
        return added;
    app.on_menu_event(on_menu_event);
    return {};
}

void on_menu_event(shell::App& app, std::string_view id) {
    if (id == "show") {
        if (auto window = app.get_window("main")) {
            // Both requests are made whatever the first one gives; failures are not reported.
            (void)window->show();
            (void)window->set_focus();
        }
    } else if (id == "quit") {
        app.exit(0);
    }
}

}  // namespace app_lib
