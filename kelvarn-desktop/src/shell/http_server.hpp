#pragma once
// A small HTTP/1.1 server on 127.0.0.1: one poll loop on the calling thread, one request per
// connection. Replies may come from any thread; they are written by the loop.
#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app_lib::shell {

struct HttpRequest {
    std::string method;
    std::string target;  // as sent: path and query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of that name (case-insensitive).
    std::optional<std::string_view> header(std::string_view name) const;
    std::string_view path() const;  // the target without query or fragment
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool head_only = false;  // send the headers of the body but not the body
};

using HttpReply = std::move_only_function<void(HttpResponse)>;
using HttpHandler = std::function<void(HttpRequest&&, HttpReply)>;

// Parses one request out of `buffer`: the request once it is complete, none while more is needed,
// an error response for one that is malformed or too large.
std::expected<std::optional<HttpRequest>, HttpResponse> parse_http_request(std::string_view buffer);
std::string serialize_http_response(const HttpResponse& response);

class HttpServer {
public:
    static std::expected<std::unique_ptr<HttpServer>, std::string> bind_loopback(std::uint16_t port);
    ~HttpServer();
    std::uint16_t port() const { return port_; }
    // Serves until stop(); the handler runs on this thread.
    void run(const HttpHandler& handler);
    // Safe to call from a signal handler.
    void stop();

private:
    struct Connection {
        int fd = -1;
        std::string in;
        std::string out;
        bool answered = false;  // a request was handed on; the connection waits for its reply
    };
    HttpServer(int listen_fd, int wake_fd, std::uint16_t port) : listen_fd_(listen_fd), wake_fd_(wake_fd), port_(port) {}
    void accept_all();
    // False when the connection is to be closed.
    bool read_from(std::uint64_t id, Connection& c, const HttpHandler& handler);
    void deliver(std::uint64_t id, HttpResponse response);
    void take_replies();

    int listen_fd_;
    int wake_fd_;
    std::uint16_t port_;
    std::atomic<bool> stopping_{false};
    std::map<std::uint64_t, Connection> connections_;
    std::uint64_t next_id_ = 1;
    std::mutex replies_lock_;
    std::deque<std::pair<std::uint64_t, HttpResponse>> replies_;
};

}  // namespace app_lib::shell
