/*
 * Checks which commands a window may call, what error text a refused call gets, and which
 * addresses the shell's open command accepts. The rules are tested directly and then through an
 * application with two plugins and a handler that serves just get_status. Calls go through
 * invoke(), which turns the reply callback into a plain return value.
 */
#include <gtest/gtest.h>

#include <future>

#include "lib/context.hpp"
#include "shell/app.hpp"
#include "shell/log_facility.hpp"
#include "shell/shell_open.hpp"

using namespace app_lib;

namespace {
// The application as start-up configures it, without a back end; replies are collected.
std::shared_ptr<shell::App> application(bool* handler_called = nullptr) {
    shell::Builder builder;
    builder.plugin(shell::Plugin{.name = "log", .initialise = {}, .commands = {}, .page_script = {}});
    builder.plugin(shell::shell_open_plugin());
    // Returning false tells the application that the call is not served here; it then answers "not
    // found", as the get_alerts case below shows.
    builder.invoke_handler([handler_called](shell::Invoke& call, shell::App&) {
        if (call.name != "get_status") return false;
        if (handler_called) *handler_called = true;
        call.respond(json::Json("status"));
        return true;
    });
    return builder.build(*generate_context(shell::AssetTable()));
}

shell::CommandResult invoke(shell::App& app, std::string name, std::string label = "main", bool own_page = true,
                            json::Json args = json::Json::object()) {
    // The callback refers to this local promise, which stays alive because get() blocks until the
    // reply arrives. A call that is never answered would hang the test here.
    std::promise<shell::CommandResult> promise;
    auto future = promise.get_future();
    app.invoke(shell::Invoke{std::move(name), std::move(args), std::move(label), own_page,
                             [&promise](shell::CommandResult r) { promise.set_value(std::move(r)); }});
    return future.get();
}
}  // namespace

TEST(AccessRules, GrantsExactlyTheDefaultSetsToTheMainWindow) {
    auto rules = access_rules();
    // The exact count makes a grant added to or lost from the default sets show up even if it is
    // not named below.
    EXPECT_EQ(rules.size(), 105u);
    EXPECT_TRUE(rules.allows("plugin:window|title", "main"));
    EXPECT_TRUE(rules.allows("plugin:window|internal_toggle_maximize", "main"));
    EXPECT_TRUE(rules.allows("plugin:shell|open", "main"));
    EXPECT_FALSE(rules.allows("plugin:window|title", "other"));
    // Labels are compared with case, and the list below shows that a trailing space or a bare
    // plugin prefix does not match a granted command either.
    EXPECT_FALSE(rules.allows("plugin:window|title", "Main"));
    for (auto denied : {"plugin:window|close", "plugin:window|set_size", "plugin:window|hide", "plugin:log|log",
                        "plugin:shell|execute", "plugin:window|title ", "plugin:window", "plugin:"})
        EXPECT_FALSE(rules.allows(denied, "main")) << denied;
}

TEST(AccessRules, BuiltinCommandsAreCheckedAndOwnCommandsAreNot) {
    bool handled = false;
    auto app = application(&handled);
    struct Case {
        std::string name, label;
        bool own_page;
        std::string error;
    };
    // A window label without a grant and a page that is not the application's own both get the ACL
    // error, even for the granted title command. The notification plugin is not registered, which
    // gives a different message.
    const Case cases[] = {
        {"plugin:window|close", "main", true, "Command plugin:window|close not allowed by ACL"},
        {"plugin:window|title", "other", true, "Command plugin:window|title not allowed by ACL"},
        {"plugin:window|title", "main", false, "Command plugin:window|title not allowed by ACL"},
        {"plugin:log|log", "main", true, "Command plugin:log|log not allowed by ACL"},
        {"plugin:notification|notify", "main", true, "plugin notification not found"},
        // allowed, but this shell serves no such command
        {"plugin:window|title", "main", true, "Command plugin:window|title not found"},
        {"plugin:shell|open", "main", true, "invalid args `path` for command `open`: command open missing required key path"},
        {"get_alerts", "main", true, "Command get_alerts not found"},
        {"get_status", "main", false, "Command get_status not allowed by ACL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " from " + c.label);
        auto result = invoke(*app, c.name, c.label, c.own_page);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
    }
    // The handler sets the flag for get_status alone, so this proves that the call from a foreign
    // page was stopped before it reached the handler.
    EXPECT_FALSE(handled);
    // The application's own commands are not tied to a window label, so a made-up one works as
    // long as the page is its own.
    auto status = invoke(*app, "get_status", "any window");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, json::Json("status"));
    EXPECT_TRUE(handled);
}

TEST(ShellOpen, OnlyWebMailAndTelephoneAddressesAreOpened) {
    for (auto ok : {"https://example.com", "http://ab", "mailto:someone@example.com", "tel:123", "https://\xC3\xBCnic.example"})
        EXPECT_TRUE(shell::is_openable_address(ok)) << ok;
    for (auto refused : {"http://a", "file:///etc/passwd", "javascript:alert(1)", "ftp://host/x", "https://", " https://x.y",
                         "HTTPS://example.com", "https://-x"})
        EXPECT_FALSE(shell::is_openable_address(refused)) << refused;

    auto app = application();
    // The ACL grants this command to the main window, so the refusal comes from the address check
    // inside it.
    auto refused = invoke(*app, "plugin:shell|open", "main", true, {{"path", "file:///etc/passwd"}});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("may not be opened"), std::string::npos);
}
