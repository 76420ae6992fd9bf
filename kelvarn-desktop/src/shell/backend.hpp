#pragma once
// The two back ends that run an application: the desktop window (GTK) and the development server (HTTP).
// Each returns the exit status, or the fatal message that ends the process.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "shell/app.hpp"

namespace app_lib::shell {

using RunResult = std::expected<int, std::string>;

// Fatal messages shared by both back ends.
std::string run_error_message(std::string_view error);    // building the application or its event loop failed
std::string setup_error_message(std::string_view error);  // the main window or the setup step failed

// Connects GTK to the display, its windows' class named after the product; the error says which
// display was tried.
Status open_display(const AppContext& context);
// GTK 3 window with a WebKitGTK web view on the kelvarn:// scheme, AppIndicator tray icons; needs
// open_display first. SIGINT and SIGTERM end it as the tray's "Quit" does.
RunResult run_gtk(std::shared_ptr<App> app);

// Serves the page and the command bridge on 127.0.0.1:`port` (0 picks one) until SIGTERM or SIGINT;
// its first line on standard output is "listening on http://127.0.0.1:PORT".
RunResult run_http(std::shared_ptr<App> app, std::uint16_t port);

}  // namespace app_lib::shell
