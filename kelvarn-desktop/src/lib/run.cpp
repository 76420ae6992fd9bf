#include "lib/run.hpp"

namespace app_lib {

void run() {
    auto app = start_up();
    // A missing display is the event loop failing to start; like any bad start it ends with status 1.
    if (auto display = shell::open_display(app->context()); !display) fatal(shell::run_error_message(display.error()), 1);
    finish(shell::run_gtk(std::move(app)));  // 9: the window's event loop
}

}  // namespace app_lib
