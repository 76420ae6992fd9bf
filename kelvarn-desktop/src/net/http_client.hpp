#pragma once
// One-shot HTTP exchanges with the vendor's servers: a fresh client for every request, certificate and
// host-name verification on, no user agent, and a time limit so a silent server cannot hold a call
// forever. A POST (it carries the user's password) follows no redirect: a 3xx reply is a redirect
// error, and the body goes nowhere else. A GET follows at most kMaxRedirects, and from https only to
// https. Errors read "error sending request for url (...)" etc.
#include <chrono>
#include <cstddef>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace app_lib::net {

enum class ErrorKind { Builder, Request, Redirect, Body, Decode };

struct Error {
    ErrorKind kind;
    std::optional<std::string> url;  // the request's address, when the error concerns one
    // A sending error where the server took the connection and the request but gave no whole reply:
    // it closed before a word, or the time limit came first, a reply begun included. False for one
    // that could not be reached.
    bool unanswered = false;

    // The one-line description: the kind's text, then " for url (<address>)" when there is one.
    std::string describe() const;
};

// What a caller reports when a reply body is not the JSON record it expected.
inline Error decode_error() { return Error{ErrorKind::Decode, std::nullopt}; }

struct Response {
    long status = 0;  // callers deliberately ignore it: the body decides
    std::string body;
};

struct Options {
    std::chrono::milliseconds time_limit{30'000};  // whole exchange, connection included
    std::size_t max_body = std::numeric_limits<std::size_t>::max();  // a larger body is a body error
};

inline constexpr long kMaxRedirects = 5;

std::expected<Response, Error> get(const std::string& url, const Options& options = {});
// POST with Content-Type application/json and no other header of our own.
std::expected<Response, Error> post_json(const std::string& url, std::string_view body, const Options& options = {});

}  // namespace app_lib::net
