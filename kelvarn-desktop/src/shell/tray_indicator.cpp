/*
 * Turns one tray icon record into a shown indicator. The image goes to disk first, because the
 * indicator is created on that file's path; the menu is then filled and attached before the status
 * becomes active. A click runs from the GTK item through on_activate to the caller's function,
 * which gets the id stored on the item.
 */
#include "shell/tray_indicator.hpp"

#include <gtk/gtk.h>

namespace app_lib::shell {

namespace {
using ItemCallback = void (*)(const char* id);

void on_activate(GtkMenuItem* item, gpointer data) {
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "kelvarn-id"));
    if (id) reinterpret_cast<ItemCallback>(data)(id);
}
}  // namespace

std::expected<AppIndicator*, std::string> make_tray_indicator(const TrayFolder& folder, const TrayIcon& icon,
                                                              ItemCallback on_item) {
    const std::string name = "tray-" + icon.id + ".png";
    if (auto written = folder.write(name, icon.icon.png); !written) return std::unexpected(written.error());
    const std::string image = (folder.path() / name).string();
    AppIndicator* indicator = app_indicator_new(icon.id.c_str(), image.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!indicator) return std::unexpected(std::string("cannot create the tray icon"));
    app_indicator_set_title(indicator, icon.tooltip.c_str());
    GtkWidget* menu = gtk_menu_new();
    for (const auto& entry : icon.menu.value_or(std::vector<MenuItem>{})) {
        GtkWidget* item = gtk_menu_item_new_with_label(entry.text.c_str());
        gtk_widget_set_sensitive(item, entry.enabled);
        // The item keeps its own copy of the id, which g_free releases with the item, so a click
        // doesn't depend on the icon record still existing.
        g_object_set_data_full(G_OBJECT(item), "kelvarn-id", g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, "activate", G_CALLBACK(on_activate), reinterpret_cast<gpointer>(on_item));
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    return indicator;
}

}  // namespace app_lib::shell
