#pragma once
// The application of the shell layer: what start-up configures through the Builder, and the handle
// that the back ends, the setup step and the commands share.
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/context.hpp"
#include "shell/invoke.hpp"
#include "shell/state.hpp"
#include "shell/worker_pool.hpp"

namespace app_lib::shell {

class App;

using Status = std::expected<void, std::string>;
using PluginCommand = std::function<CommandResult(const Payload&, App&)>;

// A facility: started while the application is built, optionally with built-in commands and a script
// that every page load runs.
struct Plugin {
    std::string name;
    std::function<Status(App&)> initialise;
    std::unordered_map<std::string, PluginCommand> commands;
    std::string page_script;
};

struct MenuItem {
    std::string id;
    std::string text;
    bool enabled = true;
};

struct TrayIcon {
    std::string id;  // generated when empty
    Image icon;
    std::string tooltip;
    std::optional<std::vector<MenuItem>> menu;
};

using CommandHandler = std::function<bool(Invoke& call, App& app)>;
using SetupStep = std::function<Status(App&)>;
using MenuEventHandler = std::function<void(App&, std::string_view id)>;

// What a back end lends the application; every operation runs on the main thread.
struct BackendOps {
    std::function<bool(std::string_view label)> has_window;
    std::function<Status(std::string_view label)> show_window;
    std::function<Status(std::string_view label)> focus_window;
    std::function<Status(const TrayIcon&)> add_tray_icon;
    std::function<void(int status)> exit;
};

class Window {
public:
    Window(App& app, std::string label) : app_(&app), label_(std::move(label)) {}
    Status show() const;
    Status set_focus() const;

private:
    App* app_;
    std::string label_;
};

class App {
public:
    const AppContext& context() const { return context_; }
    const StateRegistry& state() const { return state_; }

    std::optional<Window> get_window(std::string_view label);
    Status add_tray_icon(TrayIcon icon);
    void on_menu_event(MenuEventHandler handler) { menu_handlers_.push_back(std::move(handler)); }
    void exit(int status);
    // Runs `task` on the async run time.
    void spawn(WorkerPool::Task task) { pool_.spawn(std::move(task)); }

    // For back ends.
    void attach(BackendOps ops) { ops_ = std::move(ops); }
    Status initialise_plugins();
    Status run_setup();
    void dispatch_menu_event(std::string_view id);
    // Every call of the page: built-in commands through the access rules, the rest to the handler.
    void invoke(Invoke call);
    // The scripts every page load runs before its own, in registration order.
    std::string page_scripts() const;

private:
    friend class Builder;
    friend class Window;
    bool has_facility(std::string_view group) const;

    AppContext context_;
    StateRegistry state_;
    std::vector<Plugin> plugins_;
    CommandHandler handler_;
    SetupStep setup_;
    std::vector<MenuEventHandler> menu_handlers_;
    BackendOps ops_;
    WorkerPool pool_;
    unsigned tray_counter_ = 0;
};

class Builder {
public:
    Builder();
    Builder& plugin(Plugin plugin);
    template <typename T>
    Builder& manage(std::shared_ptr<T> value) {
        app_->state_.manage(std::move(value));
        return *this;
    }
    Builder& invoke_handler(CommandHandler handler);
    Builder& setup(SetupStep step);
    // Takes the generated context; the back end then runs the result.
    std::shared_ptr<App> build(AppContext context);

private:
    std::shared_ptr<App> app_;
};

// Groups of the shell's own built-in commands; they exist whether or not a command of theirs is served.
bool is_core_group(std::string_view group);

}  // namespace app_lib::shell
