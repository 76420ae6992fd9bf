#include "oauth/oauth_login.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "common/open_facility.hpp"

namespace app_lib::oauth {

namespace {
auth::AuthResult failed(std::string message) { return auth::AuthResult{false, std::move(message), auth::AuthState::signed_out()}; }

// The browser, waited for beside the redirect: the open facility may keep the browser in the
// foreground until it is closed, and that browser must reach the listener meanwhile. It is started on
// the calling thread, so nothing reads the environment once the sign-in has returned; a browser that
// fails wakes the wait.
struct BrowserStart {
    int wake = ::eventfd(0, EFD_CLOEXEC);
    std::atomic<bool> failed{false};
    ~BrowserStart() {
        if (wake >= 0) ::close(wake);
    }
};

// None when the wake-up descriptor cannot be made: then no browser is started at all.
std::shared_ptr<BrowserStart> start_browser(std::string_view url) {
    auto start = std::make_shared<BrowserStart>();
    if (start->wake < 0) return nullptr;
    auto started = open_facility::start_open(url);
    if (!started) {
        start->failed = true;
        return start;
    }
    std::thread([start, started = std::move(*started)] {
        if (open_facility::wait_open(started)) return;
        start->failed = true;
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(start->wake, &one, sizeof one);
    }).detach();
    return start;
}
}  // namespace

auth::AuthResult oauth_login(auth::UserStore& store, OAuthProvider provider, std::string_view builtin_server_url,
                             const OAuthOptions& options) {
    return server_oauth(store, store.load_config(builtin_server_url), provider, options);
}

auth::AuthResult server_oauth(auth::UserStore& store, const config::TessikConfig& config, OAuthProvider provider,
                              const OAuthOptions& options) {
    std::string base = config::without_trailing_slashes(config.server_url);
    std::string timed_out = fmt::format("{} sign-in timed out or failed", path_word(provider));

    // Listening before the browser starts, so a browser that follows the redirect at once finds the port.
    auto listener = LoopbackListener::bind();
    if (!listener) return failed(timed_out);
    std::string state = new_state();
    std::string url =
        fmt::format("{}/auth/{}?callback_port={}&state={}", base, path_word(provider), listener->port(), state);
    auto browser = start_browser(url);
    if (!browser) return failed(timed_out);
    if (browser->failed) return failed("Failed to open browser");

    auto result = wait_for_oauth_redirect(std::move(*listener), state, options.redirect_limit, browser->wake);
    if (!result && browser->failed) return failed("Failed to open browser");
    if (!result) return failed(timed_out);
    std::string name = result->name.empty() ? result->email : result->name;
    return store.oauth_login(result->email, name, result->provider);
}

}  // namespace app_lib::oauth
