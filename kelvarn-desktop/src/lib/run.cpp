#include "lib/run.hpp"

namespace app_lib {

void run() {
    auto app = start_up();
    finish(shell::run_gtk(std::move(app)));  // 9: the window's event loop
}

}  // namespace app_lib
