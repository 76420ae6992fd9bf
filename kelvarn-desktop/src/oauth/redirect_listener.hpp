#pragma once
// The one-shot loopback listener that receives the browser after a provider sign-in.
//
// Any local process or web page could connect to the port, so the browser address carries a random
// one-time `state`, and only a request echoing it is taken; other connections are closed unanswered
// while the wait goes on, within the same time limit.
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

inline constexpr std::size_t kRequestBytes = 4096;
inline constexpr std::chrono::milliseconds kRedirectLimit{120'000};

// Percent-decoding of one query value ('+' is a space); the empty text when the result is not UTF-8.
std::string urldecode(std::string_view text);

// The query pairs of a request's target (keys literal, values decoded, the last occurrence of a key
// counting); none when the request has no first line, no target or no query.
std::optional<std::unordered_map<std::string, std::string>> parse_redirect_query(std::string_view request);

// The full HTTP reply with the "Signed In" page.
std::string signed_in_reply();

// A free port on 127.0.0.1, found by binding port 0 and closing again.
std::optional<std::uint16_t> find_open_port();

// A random one-time value for the browser address.
std::string new_state();

// Listens on 127.0.0.1:port for at most `limit`, for a request whose query carries `state`.
// None on a failed bind, the time limit, or a taken request without a non-empty "email".
std::optional<OAuthResult> wait_for_oauth_redirect(std::uint16_t port, std::string_view state,
                                                   std::chrono::milliseconds limit = kRedirectLimit);

}  // namespace app_lib::oauth
