#pragma once
// The one-shot loopback listener that receives the browser after a provider sign-in.
//
// Only connections of this process's own user are heard (the kernel names the peer's owner); any
// other user's is closed unanswered. A web page in the user's own browser could still connect, so the
// browser address carries a random one-time `state`, and only a request echoing it is taken; other
// connections are closed unanswered while the wait goes on, within the same time limit.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace app_lib::oauth {

struct OAuthResult {
    std::string email;
    std::string name;      // empty when absent
    std::string provider;  // empty when absent
    friend bool operator==(const OAuthResult&, const OAuthResult&) = default;
};

// A connection is read until its request head is complete, or this much of it has come.
inline constexpr std::size_t kRequestBytes = 4096;
inline constexpr std::chrono::milliseconds kRedirectLimit{120'000};

// Percent-decoding of one query value ('+' is a space); the empty text when the result is not UTF-8.
std::string urldecode(std::string_view text);

// The query pairs of a request's target (keys literal, values decoded, the last occurrence of a key
// counting); none when the request has no first line, no target or no query.
std::optional<std::unordered_map<std::string, std::string>> parse_redirect_query(std::string_view request);

// The full HTTP reply with the "Signed In" page.
std::string signed_in_reply();

// A listening socket on 127.0.0.1. It is bound before the browser is sent to its port, so a browser
// that follows the redirect at once finds it listening.
class LoopbackListener {
public:
    // Port 0 takes any free port. None when the bind fails.
    static std::optional<LoopbackListener> bind(std::uint16_t port = 0);
    LoopbackListener(LoopbackListener&& other) noexcept;
    LoopbackListener& operator=(LoopbackListener&& other) noexcept;
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener();

    std::uint16_t port() const { return port_; }
    int fd() const { return fd_; }

private:
    LoopbackListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
    int fd_;
    std::uint16_t port_;
};

// A random one-time value for the browser address.
std::string new_state();

// Waits on the listener for at most `limit`, for a request whose query carries `state`; the listener
// is closed when the wait ends. None on the time limit, on `stop_fd` (when given) becoming readable,
// or on a taken request without a non-empty "email".
std::optional<OAuthResult> wait_for_oauth_redirect(LoopbackListener listener, std::string_view state,
                                                   std::chrono::milliseconds limit = kRedirectLimit,
                                                   int stop_fd = -1);

}  // namespace app_lib::oauth
