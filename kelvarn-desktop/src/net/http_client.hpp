#pragma once
// One-shot HTTP exchanges with the vendor's servers: a fresh client for every request, certificate and
// host-name verification on, no user agent, redirects followed (at most 10), and a time limit so a
// silent server cannot hold a call forever. Errors read "error sending request for url (...)" etc.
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

std::expected<Response, Error> get(const std::string& url, const Options& options = {});
// POST with Content-Type application/json and no other header of our own.
std::expected<Response, Error> post_json(const std::string& url, std::string_view body, const Options& options = {});

}  // namespace app_lib::net
