/*
 * Holds the running application together: Builder fills an App and hands it over, and the App then
 * passes window, tray and exit requests to the operations given to attach(). Calls from the page
 * enter through invoke(), which either offers them to the page's own handler or checks them
 * against the access rules and runs a plugin's command on the worker pool.
 */
#include "shell/app.hpp"

#include <unistd.h>

#include <array>

#include <fmt/format.h>

namespace app_lib::shell {

bool is_core_group(std::string_view group) {
    static constexpr std::array<std::string_view, 9> groups{"app",  "event",     "image", "menu",  "path",
                                                            "resources", "tray", "webview", "window"};
    for (auto g : groups)
        if (g == group) return true;
    return false;
}

// An operation that the back end left unset counts as success, here and for the tray icon.
Status Window::show() const { return app_->ops_.show_window ? app_->ops_.show_window(label_) : Status{}; }
Status Window::set_focus() const { return app_->ops_.focus_window ? app_->ops_.focus_window(label_) : Status{}; }

std::optional<Window> App::get_window(std::string_view label) {
    if (!ops_.has_window || !ops_.has_window(label)) return std::nullopt;
    return Window(*this, std::string(label));
}

Status App::add_tray_icon(TrayIcon icon) {
    // In process 812 the first two icons without an id become "812-0" and "812-1"; an icon that
    // brings its own id leaves the counter alone.
    if (icon.id.empty()) icon.id = fmt::format("{}-{}", ::getpid(), tray_counter_++);
    return ops_.add_tray_icon ? ops_.add_tray_icon(icon) : Status{};
}

void App::exit(int status) {
    if (ops_.exit) ops_.exit(status);
}

Status App::initialise_plugins() {
    for (auto& plugin : plugins_) {
        if (!plugin.initialise) continue;
        // The first failure ends the loop, so plugins registered after it are not started.
        if (auto status = plugin.initialise(*this); !status)
            return std::unexpected(fmt::format("failed to initialise the {} facility: {}", plugin.name, status.error()));
    }
    return {};
}

Status App::run_setup() { return setup_ ? setup_(*this) : Status{}; }

void App::dispatch_menu_event(std::string_view id) {
    for (auto& handler : menu_handlers_) handler(*this, id);
}

bool App::has_facility(std::string_view group) const {
    // Core groups pass even with no plugin behind them; a call to one is then turned down in
    // invoke() as a command not found.
    if (is_core_group(group)) return true;
    for (const auto& plugin : plugins_)
        if (plugin.name == group) return true;
    return false;
}

void App::invoke(Invoke call) {
    if (!is_builtin_command(call.name)) {
        // A remote document never reaches the page's commands, whatever the bridge let through.
        if (!call.from_own_page) return call.respond(std::unexpected(fmt::format("Command {} not allowed by ACL", call.name)));
        // A handler that returns false has not taken the call, so it is answered here; one that
        // returns true has to see to the answer itself.
        if (!handler_ || !handler_(call, *this)) call.respond(std::unexpected(fmt::format("Command {} not found", call.name)));
        return;
    }
    auto access = check_builtin_access(context_.access, call.name, call.window_label, call.from_own_page,
                                       [this](std::string_view group) { return has_facility(group); });
    if (!access) return call.respond(std::unexpected(access.error()));
    const PluginCommand* command = nullptr;
    auto group = builtin_group(call.name);
    for (const auto& plugin : plugins_) {
        if (plugin.name != group) continue;
        // The search goes on after a match, so when two plugins share a name and a command, the
        // one registered last is used.
        if (auto it = plugin.commands.find(std::string(builtin_command(call.name))); it != plugin.commands.end())
            command = &it->second;
    }
    if (!command) return call.respond(std::unexpected(fmt::format("Command {} not found", call.name)));
    // Built-in commands may wait on other programs, so they never run on the main thread.
    spawn([this, command, call = std::make_shared<Invoke>(std::move(call))]() mutable {
        // `command` points into plugins_, so that list must not change while tasks may still run.
        call->respond((*command)(call->payload, *this));
    });
}

std::string App::page_scripts() const {
    std::string out;
    for (const auto& plugin : plugins_) {
        if (plugin.page_script.empty()) continue;
        out += plugin.page_script;
        // The line break keeps a script that ends in a line comment from swallowing the start of
        // the next one.
        out += '\n';
    }
    return out;
}

Builder::Builder() : app_(std::make_shared<App>()) {}

Builder& Builder::plugin(Plugin plugin) {
    app_->plugins_.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    app_->handler_ = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupStep step) {
    app_->setup_ = std::move(step);
    return *this;
}

std::shared_ptr<App> Builder::build(AppContext context) {
    app_->context_ = std::move(context);
    // The builder gives up its pointer here, so none of its methods may be called after build().
    return std::move(app_);
}

}  // namespace app_lib::shell
