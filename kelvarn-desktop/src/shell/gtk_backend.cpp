/*
 * Runs the application as GTK windows, each holding a web view whose page is served from the
 * embedded assets through a custom scheme. Page messages go to App::invoke, and their replies come
 * back through the main loop, since a command may finish on another thread. The callbacks share
 * one global state, which run_gtk must set before anything else here runs, and open_display must
 * have succeeded before that. Quitting stores a status and stops the loop; run_gtk then removes
 * the tray icons and returns the result.
 */
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "common/json_read.hpp"
#include "common/log.hpp"
#include "shell/asset_request.hpp"
#include "shell/backend.hpp"
#include "shell/bridge_script.hpp"
#include "shell/stop_watch.hpp"
#include "shell/tray_folder.hpp"
#include "shell/tray_indicator.hpp"

namespace app_lib::shell {

namespace {
constexpr const char* kScheme = "kelvarn";
// Must begin with kScheme: pages are loaded from this origin, and the handler is registered for
// that scheme.
constexpr std::string_view kOrigin = "kelvarn://localhost";
// The page's own background (--color-surface-950 in web/src/app.css): the window and the web view show
// it until the page has drawn, in place of a white flash.
constexpr const char* kPageBackground = "#06080d";

// `windows` and `views` use the same labels and gain and lose their entries together. Their
// pointers hold no reference of their own, so on_window_destroyed has to drop them; each entry of
// `indicators` holds one that remove_tray_icons releases.
struct GtkState {
    std::shared_ptr<App> app;
    std::map<std::string, GtkWindow*, std::less<>> windows;
    std::map<std::string, WebKitWebView*, std::less<>> views;
    std::vector<AppIndicator*> indicators;
    std::optional<TrayFolder> tray_folder;  // the images of the tray icons
    int exit_status = 0;
};
GtkState* g_state = nullptr;  // the one running application; GTK callbacks run on the main thread

// Returns a reference that the caller must release, or null when the bytes give no image.
GdkPixbuf* pixbuf_from_png(const Image& image) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) return nullptr;
    gdk_pixbuf_loader_write(loader, image.png.data(), image.png.size(), nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns its pixbuf, so without this reference the image would go away with the
    // loader.
    if (pixbuf) g_object_ref(pixbuf);
    g_object_unref(loader);
    return pixbuf;
}

// The path after "kelvarn://localhost", still percent-encoded, without query or fragment; none for
// another origin.
std::optional<std::string> own_path(std::string_view uri) {
    if (!uri.starts_with(kOrigin)) return std::nullopt;
    uri.remove_prefix(kOrigin.size());
    if (!uri.empty() && uri.front() != '/' && uri.front() != '?' && uri.front() != '#') return std::nullopt;
    // Without "?" or "#" the search gives npos and substr keeps the rest, so "/a?b#c" and "/a"
    // both give "/a". The bare origin gives an empty path, which is answered with the entry
    // document.
    return std::string(uri.substr(0, uri.find_first_of("?#")));
}

// Answers one load on the custom scheme; an address outside the application's origin ends in an
// error instead of a response.
void answer_scheme_request(WebKitURISchemeRequest* request, gpointer) {
    auto path = own_path(webkit_uri_scheme_request_get_uri(request));
    if (!path) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not this application's page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    AssetResponse asset = answer_asset_request(g_state->app->context().assets, *path, kOrigin);
    gsize length = asset.body.size();
    // g_bytes_new copies the body, so the stream stays valid after `asset` is destroyed, when
    // WebKit may still be reading.
    GBytes* bytes = g_bytes_new(asset.body.data(), length);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(asset.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, asset.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset.content_type.c_str());
    for (const auto& [name, value] : asset.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

// A reply of the bridge, carried back to the main loop whichever thread produced it.
struct PendingReply {
    // Both pointers carry a reference taken in on_bridge_message and released in deliver_reply,
    // which keeps them alive while a command runs.
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string text;
};

// Runs on the main loop, where WebKit and JavaScript objects may be touched. It takes ownership of
// `data`, and G_SOURCE_REMOVE keeps it from running again with the freed pointer.
gboolean deliver_reply(gpointer data) {
    std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(data));
    JSCValue* value = jsc_value_new_string(pending->context, pending->text.c_str());
    webkit_script_message_reply_return_value(pending->reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(pending->reply);
    g_object_unref(pending->context);
    return G_SOURCE_REMOVE;
}

// Builds {"ok": value} or {"error": text}, the two forms that the WebKit transport of the bridge
// script tells apart.
std::string reply_envelope(const CommandResult& result) {
    json::Json envelope = json::Json::object();
    if (result) envelope["ok"] = *result;
    else envelope["error"] = result.error();
    return json::compact(envelope);
}

// Unpacks one message from the page and passes it to App::invoke. Returning TRUE tells WebKit that
// the reply is taken care of, though it may come later. `respond` must be called exactly once:
// deliver_reply frees `pending`, so a second call would use freed memory, and with no call the
// page's promise would stay open.
gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* label = static_cast<const std::string*>(data);
    auto* pending = new PendingReply{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), {}};
    Responder respond = [pending](CommandResult result) {
        pending->text = reply_envelope(result);
        // Always queued for the main loop: invoking would run it right here on a worker once the loop
        // has ended and nobody owns the default context.
        g_idle_add(deliver_reply, pending);
    };

    // Stays null when the value is not a string or does not parse, and so fails the object check
    // below.
    json::Json message;
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        message = json::parse_value(text).value_or(json::Json());
        g_free(text);
    }
    if (!message.is_object() || !message.contains("name") || !message["name"].is_string()) {
        respond(std::unexpected(std::string("malformed bridge message")));
        return TRUE;
    }
    // A message without "args" gets an empty object; an array under "bytes" replaces it with raw
    // bytes.
    Payload payload = message.value("args", json::Json::object());
    if (auto bytes = message.find("bytes"); bytes != message.end() && bytes->is_array()) {
        Bytes raw;
        // An element that is not an unsigned number becomes 0, and the cast keeps the low eight
        // bits, so 300 would become 44. The bridge script builds the array from a Uint8Array,
        // whose values already fit.
        for (const auto& b : *bytes) raw.push_back(static_cast<std::uint8_t>(b.is_number_unsigned() ? b.get<unsigned>() : 0));
        payload = std::move(raw);
    }
    // `at` throws for an unknown label; create_window registers the view before it loads the page,
    // so messages from the page find it.
    WebKitWebView* view = g_state->views.at(*label);
    const char* uri = webkit_web_view_get_uri(view);
    // Judged from the address the view shows now, as the view may have navigated away from the
    // application's page since the window was made.
    bool own_page = uri && own_path(uri).has_value();
    g_state->app->invoke(Invoke{message["name"].get<std::string>(), std::move(payload), *label, own_page, std::move(respond)});
    return TRUE;
}

// window.open and links aimed at a new window: no second web view is ever made. The address goes to
// the shell-open facility, which hands web, mail and telephone addresses to the system's opener and
// refuses anything else (javascript:, file:, ...).
GtkWidget* on_create_view(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
    // The label that create_window attached to the signal, naming the window that the request came
    // from.
    auto* label = static_cast<const std::string*>(data);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* address = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!address) return nullptr;
    const char* uri = webkit_web_view_get_uri(view);
    // The origin is that of the page that asked, not of the address to be opened.
    bool own_page = uri && own_path(uri).has_value();
    // Goes through the same invoke as the page's own commands. No script waits for this result, so
    // a failure is only logged.
    g_state->app->invoke(Invoke{"plugin:shell|open", json::Json{{"path", address}}, *label, own_page,
                                [](CommandResult result) {
                                    if (!result) log::warn("app_lib::shell", "Not opened: {}", result.error());
                                }});
    // Null tells WebKit that no new view was made.
    return nullptr;
}

void on_menu_item(const char* id) { g_state->app->dispatch_menu_event(id); }

// Used both for the configured icon and for icons added later through the back end operations. The
// image folder is made with the first icon and shared by the later ones; if it cannot be made,
// nothing is stored and the next call tries again.
Status add_indicator(const TrayIcon& icon) {
    if (!g_state->tray_folder) {
        auto made = TrayFolder::create();
        if (!made) return std::unexpected(made.error());
        g_state->tray_folder.emplace(std::move(*made));
    }
    auto indicator = make_tray_indicator(*g_state->tray_folder, icon, on_menu_item);
    if (!indicator) return std::unexpected(indicator.error());
    g_state->indicators.push_back(*indicator);
    return {};
}

// The status is stored first because run_main_loop reads it once gtk_main has returned.
void quit_with(int status) {
    g_state->exit_status = status;
    gtk_main_quit();
}

// The tray icons leave the status area, and their images and folder the disk.
void remove_tray_icons() {
    // The indicators go before the folder, since their images lie in it.
    for (AppIndicator* indicator : g_state->indicators) g_object_unref(indicator);
    g_state->indicators.clear();
    g_state->tray_folder.reset();
}

// The signal passes only the widget, so the entry is found by comparing pointers.
void on_window_destroyed(GtkWidget* widget, gpointer) {
    for (auto it = g_state->windows.begin(); it != g_state->windows.end(); ++it) {
        if (GTK_WIDGET(it->second) != widget) continue;
        // The view goes first, because its key is read from the window entry that the next line
        // erases. That erase invalidates `it`, hence the break.
        g_state->views.erase(it->first);
        g_state->windows.erase(it);
        break;
    }
    if (g_state->windows.empty()) quit_with(0);  // no window left: the application ends
}

// Builds one window from its settings: content manager with bridge and scripts, web view, then the
// GTK window around it. The window is registered under its label before its page starts to load.
// The first failure is returned as text, which run_main_loop turns into a setup error.
Status create_window(const WindowSettings& settings) {
    const AppContext& context = g_state->app->context();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* label = new std::string(settings.label);  // lives as long as the application
    // The signal's detail must equal the registered handler name, and connecting before
    // registering means that no message can arrive unheard.
    g_signal_connect(content, fmt::format("script-message-with-reply-received::{}", kMessageHandlerName).c_str(),
                     G_CALLBACK(on_bridge_message), label);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandlerName, nullptr))
        return std::unexpected(std::string("cannot register the command bridge"));
    // The bridge comes first, so that window.__KELVARN_IPC__ exists when the application's page
    // scripts run.
    std::string scripts = bridge_script(BridgeTransport::WebKitMessage) + g_state->app->page_scripts();
    // Injection at document start puts the bridge in place before the page's own scripts run, and
    // limiting it to the top frame keeps it out of embedded frames.
    WebKitUserScript* script = webkit_user_script_new(scripts.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    // The view holds its own reference to the manager, so the one from creation can go.
    g_object_unref(content);
    if (!view) return std::unexpected(fmt::format("cannot create the web view of window {}", settings.label));
    g_signal_connect(view, "create", G_CALLBACK(on_create_view), label);
    WebKitSettings* web_settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_enable_developer_extras(web_settings, settings.devtools);
    webkit_settings_set_enable_javascript(web_settings, TRUE);
    GdkRGBA background{};
    gdk_rgba_parse(&background, kPageBackground);
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &background);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) return std::unexpected(fmt::format("cannot create window {}", settings.label));
    gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
    GtkCssProvider* css = gtk_css_provider_new();
    // Covers the window's area until the web view paints; the view gets the same colour above.
    gtk_css_provider_load_from_data(css, fmt::format("window {{ background-color: {}; }}", kPageBackground).c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    gtk_window_set_default_size(GTK_WINDOW(window), static_cast<gint>(settings.inner_size.width),
                                static_cast<gint>(settings.inner_size.height));
    GdkGeometry hints{};
    // Only limits named in the mask take effect. With a minimum of 800 by 600 and no maximum, the
    // zero maximum fields are ignored rather than read as a size of nothing.
    int mask = 0;
    if (settings.min_inner_size) {
        hints.min_width = static_cast<gint>(settings.min_inner_size->width);
        hints.min_height = static_cast<gint>(settings.min_inner_size->height);
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (settings.max_inner_size) {
        hints.max_width = static_cast<gint>(settings.max_inner_size->width);
        hints.max_height = static_cast<gint>(settings.max_inner_size->height);
        mask |= GDK_HINT_MAX_SIZE;
    }
    if (mask) gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, static_cast<GdkWindowHints>(mask));
    gtk_window_set_resizable(GTK_WINDOW(window), settings.resizable);
    gtk_window_set_deletable(GTK_WINDOW(window), settings.closable);
    gtk_window_set_decorated(GTK_WINDOW(window), settings.decorated);
    gtk_window_set_keep_above(GTK_WINDOW(window), settings.always_on_top);
    // A missing or undecodable icon is not an error: the window simply keeps the default one.
    if (GdkPixbuf* icon = pixbuf_from_png(context.default_window_icon)) {
        gtk_window_set_icon(GTK_WINDOW(window), icon);
        g_object_unref(icon);
    }
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), nullptr);
    g_state->windows.emplace(settings.label, GTK_WINDOW(window));
    // Must precede the load below, since on_bridge_message looks the view up by label.
    g_state->views.emplace(settings.label, WEBKIT_WEB_VIEW(view));

    std::string url = settings.url == "index.html" ? std::string(kOrigin) + "/" : std::string(kOrigin) + "/" + settings.url;
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    // Requested before the window is shown, so that it can open in this state instead of changing
    // size in view.
    if (settings.maximized) gtk_window_maximize(GTK_WINDOW(window));
    if (settings.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window));
    // A window configured as invisible is still built and registered, and its page loads.
    if (settings.visible) {
        gtk_widget_show_all(window);
        if (settings.focused) gtk_window_present(GTK_WINDOW(window));
    }
    return {};
}

// Gives null for a label that was never used or whose window has been destroyed. The map's
// transparent comparison allows the lookup without building a std::string.
GtkWindow* find_window(std::string_view label) {
    auto it = g_state->windows.find(label);
    return it == g_state->windows.end() ? nullptr : it->second;
}
}  // namespace

Status open_display(const AppContext& context) {
    // WM_CLASS reads ("com.kelvarn.desktop", "Kelvarn"); the desktop entry's StartupWMClass matches
    // it. GTK sets the class from the program name while it starts, so the class comes after.
    g_set_prgname(context.identifier.c_str());
    // Unlike gtk_init, this returns FALSE when no display opens instead of ending the process, so
    // the cause can be reported.
    if (gtk_init_check(nullptr, nullptr)) {
        gdk_set_program_class(context.product_name.c_str());
        return {};
    }
    // GTK tries the Wayland display first, then the X display; the message names those it tried.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    const bool has_x11 = x11 && *x11, has_wayland = wayland && *wayland;
    std::string message;
    if (!has_x11 && !has_wayland)
        message = "cannot open a display: DISPLAY and WAYLAND_DISPLAY are both unset";
    else if (has_x11 && has_wayland)
        message = fmt::format("cannot open a display: neither the Wayland display \"{}\" named by WAYLAND_DISPLAY "
                              "nor the X display \"{}\" named by DISPLAY could be opened", wayland, x11);
    else if (has_x11)
        message = fmt::format("cannot open a display: the X display \"{}\" named by DISPLAY could not be opened, "
                              "and WAYLAND_DISPLAY is unset", x11);
    else
        message = fmt::format("cannot open a display: the Wayland display \"{}\" named by WAYLAND_DISPLAY could not "
                              "be opened, and DISPLAY is unset", wayland);
    return std::unexpected(message);
}

namespace {
// Everything from the tray icons to the end of the event loop; the caller removes the tray icons
// whichever way it ends.
RunResult run_main_loop() {
    // The order matters: the scheme is registered before the windows because create_window starts
    // loading at once, and the setup step runs after them so that it can find them by label. Tray
    // and plugin failures are worded as run errors, window and setup failures as setup errors.
    App& application = *g_state->app;
    const AppContext& context = application.context();
    if (context.tray) {
        TrayIcon configured{"main", context.tray_icon, context.tray->tooltip, std::nullopt};
        if (auto added = add_indicator(configured); !added) return std::unexpected(run_error_message(added.error()));
    }
    if (auto started = application.initialise_plugins(); !started) return std::unexpected(run_error_message(started.error()));

    WebKitWebContext* web = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(web, kScheme, answer_scheme_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
    // Marking the scheme secure lets pages use features that browsers keep for secure contexts;
    // enabling CORS lets cross-origin requests to it be made.
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

    for (const auto& window : context.windows)
        if (auto created = create_window(window); !created) return std::unexpected(setup_error_message(created.error()));
    if (auto setup = application.run_setup(); !setup) return std::unexpected(setup_error_message(setup.error()));

    // Blocks until quit_with is called, by the exit operation or by the last window closing.
    gtk_main();
    return g_state->exit_status;
}
}  // namespace

RunResult run_gtk(std::shared_ptr<App> app) {
    g_state = new GtkState{std::move(app), {}, {}, {}, {}, 0};  // lives as long as the process
    // Ctrl+C in a terminal, the terminal closed, or a service manager stopping Kelvarn: the same end
    // as the tray's "Quit".
    hand_stop_signals_to_loop([] { g_state->app->exit(0); });
    // Attached before run_main_loop, so that plugins and the setup step can already use these
    // operations. The lambdas capture nothing and reach the windows through g_state.
    g_state->app->attach(BackendOps{
        .has_window = [](std::string_view label) { return find_window(label) != nullptr; },
        .show_window = [](std::string_view label) -> Status {
            GtkWindow* w = find_window(label);
            if (!w) return std::unexpected(std::string("no such window"));
            gtk_widget_show(GTK_WIDGET(w));
            gtk_window_present(w);
            return {};
        },
        .focus_window = [](std::string_view label) -> Status {
            GtkWindow* w = find_window(label);
            if (!w) return std::unexpected(std::string("no such window"));
            gtk_window_present_with_time(w, GDK_CURRENT_TIME);
            return {};
        },
        .add_tray_icon = [](const TrayIcon& icon) { return add_indicator(icon); },
        .exit = [](int status) { quit_with(status); },
    });
    RunResult result = run_main_loop();
    // Runs after an early error too, so an icon added before a later step failed does not stay
    // behind, nor does its image folder.
    remove_tray_icons();
    return result;
}

}  // namespace app_lib::shell
