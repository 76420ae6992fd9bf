// The entry point: --help and --version answer without starting anything (the first of them on the
// line, whatever else it holds); any other argument is an error; without arguments everything happens
// in run, once Kelvarn has left its terminal's session if it is to outlive the terminal.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "common/stop_signals.hpp"
#include "lib/context.hpp"
#include "lib/run.hpp"

namespace {
constexpr std::string_view kUsage =
    "Usage: kelvarn [--help | --version]\n"
    "\n"
    "Kelvarn, a local-first desktop security dashboard. Without an option it opens its window and\n"
    "tray icon on the display that WAYLAND_DISPLAY or DISPLAY names.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";
constexpr int kUsageStatus = 2;

// An answer that did not reach its reader (a full disk, a closed pipe) is an error, as it is for
// the system's own tools: 0 once standard output is flushed, else 1 with the reason on standard error.
int flushed_output() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int err = errno;
    std::fprintf(stderr, "kelvarn: write error: %s\n", std::strerror(err));
    return 1;
}

// A wrong argument is told on standard error when it can be; a full or closed standard error changes
// nothing but that, so the status stays the usage error's.
int wrong_argument(std::string_view arg) {
    std::fprintf(stderr, "kelvarn: %s '%.*s'\nTry 'kelvarn --help' for the options.\n",
                 arg.starts_with('-') ? "unknown option" : "unexpected argument", static_cast<int>(arg.size()), arg.data());
    return kUsageStatus;
}

// Nothing may leave main as an exception, which would abort with a core: it ends the process as any
// fatal failure does, without formatting that could itself throw.
[[noreturn]] void end_on_exception(const char* what) noexcept {
    std::fprintf(stderr, "kelvarn: unexpected error: %s\n", what);
    std::fflush(stdout);
    std::_Exit(101);
}
}  // namespace

int main(int argc, char** argv) try {
    app_lib::stop_signals::keep_early();
    app_lib::stop_signals::block();
    if (argc > 1) {
        const std::span<char*> args(argv + 1, static_cast<std::size_t>(argc - 1));
        auto asked = std::ranges::find_if(args, [](std::string_view arg) { return arg == "--help" || arg == "--version"; });
        if (asked != args.end()) {
            const std::string answer = std::string_view(*asked) == "--help"
                                           ? std::string(kUsage)
                                           : fmt::format("{} {}\n", app_lib::kProductName, app_lib::kAppVersion);
            std::fputs(answer.c_str(), stdout);
            return flushed_output();
        }
        return wrong_argument(args.front());
    }
    app_lib::stop_signals::leave_terminal_session();
    app_lib::run();
} catch (const std::exception& e) {
    end_on_exception(e.what());
} catch (...) {
    end_on_exception("an exception of an unknown type");
}
