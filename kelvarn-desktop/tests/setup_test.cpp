/*
 * Runs the application's setup against a backend that records instead of drawing, and checks the
 * generated context's fixed settings. The application helper builds the app with setup and
 * attaches closures over a Recorded; run_setup then yields the tray icon, and dispatch_menu_event
 * turns menu ids into show, focus and exit entries. The tests read the outcome from the Recorded,
 * whose flags also steer how the backend answers.
 */
#include <gtest/gtest.h>

#include "lib/context.hpp"
#include "lib/setup.hpp"

using namespace app_lib;

namespace {
// The backend closures read the two flags at the moment of each call, so a test can change them
// after the app is built.
struct Recorded {
    std::vector<std::string> calls;
    std::vector<shell::TrayIcon> trays;
    bool show_fails = false;
    bool has_main = true;
};

// The closures hold r by reference, so it must outlive the app; the tests declare it first and it
// is therefore destroyed last.
std::shared_ptr<shell::App> application(Recorded& r) {
    shell::Builder builder;
    builder.setup(setup);
    auto app = builder.build(*generate_context(shell::AssetTable()));
    // Asking has_window leaves no entry, so calls holds requested actions alone. A refused show is
    // entered before it fails.
    app->attach(shell::BackendOps{
        .has_window = [&r](std::string_view label) { return r.has_main && label == "main"; },
        .show_window = [&r](std::string_view label) -> shell::Status {
            r.calls.push_back("show " + std::string(label));
            if (r.show_fails) return std::unexpected(std::string("refused"));
            return {};
        },
        .focus_window = [&r](std::string_view label) -> shell::Status {
            r.calls.push_back("focus " + std::string(label));
            return {};
        },
        .add_tray_icon = [&r](const shell::TrayIcon& icon) -> shell::Status {
            r.trays.push_back(icon);
            return {};
        },
        .exit = [&r](int status) { r.calls.push_back("exit " + std::to_string(status)); },
    });
    return app;
}
}  // namespace

TEST(Setup, AddsTheMenuIconWithShowAndQuit) {
    Recorded r;
    auto app = application(r);
    ASSERT_TRUE(app->run_setup());
    ASSERT_EQ(r.trays.size(), 1u);
    const auto& icon = r.trays[0];
    EXPECT_EQ(icon.tooltip, "Kelvarn \u2014 Active");
    // Pins the dash to its UTF-8 bytes, which the comparison above would not do if the compiler
    // used another execution character set.
    EXPECT_NE(icon.tooltip.find(" \xE2\x80\x94 "), std::string::npos);  // U+2014 between spaces
    // For process 4242 this is "4242-0".
    EXPECT_EQ(icon.id, std::to_string(::getpid()) + "-0");
    // Compares addresses, not contents: the tray icon must refer to the context's own image data
    // rather than a copy.
    EXPECT_EQ(icon.icon.png.data(), app->context().default_window_icon.png.data());
    ASSERT_TRUE(icon.menu);
    ASSERT_EQ(icon.menu->size(), 2u);
    EXPECT_EQ((*icon.menu)[0].id, "show");
    EXPECT_EQ((*icon.menu)[0].text, "Show Kelvarn");
    EXPECT_EQ((*icon.menu)[1].id, "quit");
    EXPECT_EQ((*icon.menu)[1].text, "Quit");
    EXPECT_TRUE((*icon.menu)[0].enabled && (*icon.menu)[1].enabled);
}

TEST(Setup, MenuIdsAreComparedExactly) {
    Recorded r;
    auto app = application(r);
    ASSERT_TRUE(app->run_setup());
    // Near misses in case, trailing space or newline, and the empty id must all do nothing.
    for (auto id : {"Show", "quit ", "QUIT", "", "show\n"}) app->dispatch_menu_event(id);
    EXPECT_TRUE(r.calls.empty());

    r.show_fails = true;  // the focus request is made all the same
    app->dispatch_menu_event("show");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"show main", "focus main"}));

    r.calls.clear();
    // With no main window, neither show nor focus may be requested.
    r.has_main = false;
    app->dispatch_menu_event("show");
    EXPECT_TRUE(r.calls.empty());

    // has_main is still false here, so quitting does not depend on the window.
    app->dispatch_menu_event("quit");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"exit 0"}));
}

TEST(Context, WindowAndTraySettings) {
    auto context = *generate_context(shell::AssetTable());
    ASSERT_EQ(context.windows.size(), 1u);
    const auto& main = context.windows[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.title, "Kelvarn");
    EXPECT_EQ(main.inner_size.width, 1280);
    EXPECT_EQ(main.inner_size.height, 820);
    ASSERT_TRUE(main.min_inner_size);
    EXPECT_EQ(main.min_inner_size->width, 900);
    EXPECT_EQ(main.min_inner_size->height, 600);
    EXPECT_FALSE(main.max_inner_size);
    ASSERT_TRUE(context.tray);
    // Differs from the "Active" tooltip of the icon that setup adds.
    EXPECT_EQ(context.tray->tooltip, "Kelvarn");
    EXPECT_EQ(context.package.version, (shell::Version{0, 2, 0}));
    EXPECT_EQ(context.package.description, "Kelvarn \u2014 Comprehensive Local Security Suite");
    EXPECT_FALSE(context.content_security_policy);
    // The embedded image is icons/32x32.png.
    ASSERT_GE(context.default_window_icon.png.size(), 24u);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(context.default_window_icon.png.data()), 8), "\x89PNG\r\n\x1a\n");
    // A version needs three numbers, without leading zeros or a suffix.
    EXPECT_FALSE(shell::parse_version("0.2"));
    EXPECT_FALSE(shell::parse_version("0.02.0"));
    EXPECT_FALSE(shell::parse_version("0.2.0-beta"));
}
