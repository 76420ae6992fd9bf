// kelvarn-devserver [--port N] [--account-server URL] [--manifest-url URL]
// The page and the command bridge over HTTP on 127.0.0.1, with the application's own start-up.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "lib/build_settings.hpp"
#include "lib/run.hpp"

namespace {
int usage(std::string_view problem) {
    std::fprintf(stderr, "kelvarn-devserver: %.*s\nusage: kelvarn-devserver [--port N] [--account-server URL] [--manifest-url URL]\n",
                 static_cast<int>(problem.size()), problem.data());
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (flag != "--port" && flag != "--account-server" && flag != "--manifest-url")
            return usage("unknown argument " + std::string(flag));
        if (i + 1 >= argc) return usage(std::string(flag) + " needs a value");
        std::string_view value = argv[++i];
        if (flag == "--port") {
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc{} || ptr != value.data() + value.size()) return usage("--port needs a number from 0 to 65535");
        } else if (flag == "--account-server") {
            app_lib::build::set_account_server_url(std::string(value));
        } else {
            app_lib::build::set_manifest_url(std::string(value));
        }
    }
    // Standard output carries the address line first, for the scripts that wait for it.
    auto app = app_lib::start_up(stderr);
    app_lib::finish(app_lib::shell::run_http(std::move(app), port));
}
