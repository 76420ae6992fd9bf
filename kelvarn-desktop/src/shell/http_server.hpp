#pragma once
// A small HTTP/1.1 server on 127.0.0.1: one poll loop on the calling thread, one request per
// connection. Replies may come from any thread; they are written by the loop.
#include <atomic>
#include <chrono>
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

// What one loop holds on to: its only thread must never be held by idle or stalled peers, nor spin
// when the process is out of descriptors.
struct HttpServerLimits {
    // A connection making no progress for this long (no request byte in, no reply byte out) is closed;
    // one whose request is with the handler waits for its reply without limit.
    std::chrono::milliseconds idle = std::chrono::seconds(10);
    // A request's head and body must be in this long after its connection opened, however steadily
    // its bytes trickle; a connection still short of its request then is closed.
    std::chrono::milliseconds request = std::chrono::seconds(20);
    // Beyond this, new connections wait in the listen queue until one of these ends.
    std::size_t max_connections = 256;
    // The pause before accepting again after accept failed for want of resources.
    std::chrono::milliseconds accept_backoff{100};
};

class HttpServer {
public:
    static std::expected<std::unique_ptr<HttpServer>, std::string> bind_loopback(std::uint16_t port,
                                                                                HttpServerLimits limits = {});
    ~HttpServer();
    std::uint16_t port() const { return port_; }
    // Serves until stop(); the handler runs on this thread.
    void run(const HttpHandler& handler);
    // Safe to call from a signal handler.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int fd = -1;
        std::string in;
        std::string out;
        bool answered = false;  // a request was handed on or refused; the connection waits for its reply
        bool refused = false;  // answered with an error before the request was whole
        bool draining = false;  // the refusal is sent: what the peer still sends is read and dropped
        std::size_t drained = 0;
        std::size_t scanned = 0;  // bytes of `in` already searched for the end of the head
        std::optional<HttpRequest> request;  // once its head is in
        std::size_t body_start = 0;
        std::size_t body_length = 0;
        Clock::time_point opened;
        Clock::time_point progress;  // the last byte in or out, or the reply's arrival
        // Whether the limits apply: not while the handler holds the request.
        bool timed() const { return !answered || !out.empty() || draining; }
        // Still reading: the request or, after a refusal, what follows it.
        bool reading() const { return !answered || draining; }
    };
    HttpServer(int listen_fd, int wake_fd, std::uint16_t port, HttpServerLimits limits)
        : listen_fd_(listen_fd), wake_fd_(wake_fd), port_(port), limits_(limits) {}
    void accept_all(Clock::time_point now);
    // Closes the connections past the idle limit or their request's deadline; the time until the next
    // one would be, or -1.
    int close_idle(Clock::time_point now);
    Clock::time_point deadline(const Connection& c) const;
    // False when the connection is to be closed.
    bool read_from(std::uint64_t id, Connection& c, const HttpHandler& handler);
    void deliver(std::uint64_t id, HttpResponse response);
    void take_replies();

    int listen_fd_;
    int wake_fd_;
    std::uint16_t port_;
    HttpServerLimits limits_;
    Clock::time_point accept_resume_{};  // accepting waits until then after a failed accept
    std::atomic<bool> stopping_{false};
    std::map<std::uint64_t, Connection> connections_;
    std::uint64_t next_id_ = 1;
    std::mutex replies_lock_;
    std::deque<std::pair<std::uint64_t, HttpResponse>> replies_;
};

}  // namespace app_lib::shell
