#include "tessik_core/diagnostics.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace tessik_core {

namespace {
std::mutex sink_lock;
WarningSink& installed_sink() {
    static WarningSink sink;
    return sink;
}
}  // namespace

void set_warning_sink(WarningSink sink) {
    std::lock_guard guard(sink_lock);
    installed_sink() = std::move(sink);
}

void warn(std::string_view target, std::string_view message) {
    std::lock_guard guard(sink_lock);  // held over the call, so a sink is never removed while in use
    if (auto& sink = installed_sink()) sink(target, message);
}

void fatal(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace tessik_core
