#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the user who started it: a connection from another user's
// process, or one whose owner the kernel cannot name, is answered 403 before anything of it is read.
// One poll loop on the calling thread, one request per connection. Replies may come from any thread;
// they are written by the loop.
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

// What one loop holds on to: its only thread must never be held by idle, stalled or slow peers, nor
// spin when the process is out of descriptors.
struct HttpServerLimits {
    // A connection making no progress for this long (no request byte in, no reply byte out) is closed;
    // one whose request is with the handler waits for its reply without limit (but see max_waiting).
    std::chrono::milliseconds idle = std::chrono::seconds(10);
    // A request's head must be in this long after its connection opened, and its head and body this
    // long, however steadily their bytes trickle; a connection still short of them then is closed.
    std::chrono::milliseconds head = std::chrono::seconds(5);
    std::chrono::milliseconds request = std::chrono::seconds(20);
    // Once an answer or a refusal is out, what the peer still sends is read and dropped for at most
    // this long: closing with unread data would reset the connection and could destroy the answer.
    std::chrono::milliseconds linger = std::chrono::seconds(2);
    std::size_t max_connections = 256;
    // With every connection taken, a new one takes the place of another, in this order: one whose
    // request is with the handler while its peer has ended its side (gone, or waiting half-closed);
    // the oldest still short of its request once what it has sent is read; the oldest lingering; the
    // newest of the requests with the handler past max_waiting. All but the first once they are this
    // old: each peer has this long to send its request before newer peers can push it out. With none
    // to give way, new peers wait in the listen queue until a connection ends.
    std::chrono::milliseconds grace{100};
    // Requests with the handler whose peers are still there keep this many connections whatever the
    // newcomers; past it, a request with the handler gives way as above and its peer is answered 503
    // (the handler's answer, when it comes, is dropped), so a handler that is slow to answer never
    // keeps every connection.
    std::size_t max_waiting = 192;
    // Bodies longer than a head share this many bytes; one that would take them past it is refused
    // with 413. Heads and shorter bodies are bounded by max_connections alone.
    std::size_t max_body_buffer = std::size_t{64} << 20;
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
        std::string in;  // the head as it arrives
        std::size_t scanned = 0;  // bytes of `in` already searched for the end of the head
        std::optional<HttpRequest> request;  // once its head is in; its body fills up to body_length
        std::size_t body_length = 0;
        std::string out;
        bool answered = false;  // the request was handed on or refused; the connection waits for its reply
        bool ended = false;  // the peer ended its side while its request was with the handler
        bool lingering = false;  // the answer is out: what the peer still sends is read and dropped
        std::size_t drained = 0;
        Clock::time_point opened;
        Clock::time_point progress;  // the last byte in or out, or the reply's arrival
        Clock::time_point linger_end;
        // The handler holds the request: the limits do not apply.
        bool with_handler() const { return answered && out.empty() && !lingering; }
        // Still reading: the request or, after its answer, what follows it.
        bool reading() const { return !answered || lingering; }
    };
    using Connections = std::map<std::uint64_t, Connection>;
    HttpServer(int listen_fd, int wake_fd, std::uint16_t port, HttpServerLimits limits)
        : listen_fd_(listen_fd), wake_fd_(wake_fd), port_(port), limits_(limits) {}
    void accept_all(Clock::time_point now, const HttpHandler& handler);
    // The connections that may give way to a new one, in the order they would (see
    // HttpServerLimits::grace); only those opened before `before`.
    std::vector<std::uint64_t> evictable(Clock::time_point now, std::uint64_t before) const;
    // Requests with the handler whose peers are still there, beyond max_waiting.
    std::size_t waiting_past_bound() const;
    // Whether the connection still gives way once what its peer has sent is read: a request that has
    // arrived whole is handed on, not closed. False too when reading closed it.
    bool still_gives_way(std::uint64_t id, const HttpHandler& handler);
    void give_way(std::uint64_t id);
    // When a new connection could next be taken in: now while there is room, none while nothing can
    // give way.
    std::optional<Clock::time_point> room_at(Clock::time_point now) const;
    // Closes the connections past the idle limit or their request's deadline; the time until the next
    // one would be, or -1.
    int close_idle(Clock::time_point now);
    Clock::time_point deadline(const Connection& c) const;
    // The bytes of the shared body allowance the connection's body takes while it fills.
    static std::size_t held(const Connection& c);
    Connections::iterator close_connection(Connections::iterator it);
    // False when the connection is to be closed.
    bool read_from(std::uint64_t id, Connection& c, const HttpHandler& handler);
    // Takes the request's head: false when it is refused.
    bool take_head(Connection& c, HttpRequest head, std::size_t body_start, std::size_t body_length);
    void refuse(Connection& c, const HttpResponse& response);
    void deliver(std::uint64_t id, HttpResponse response);
    void take_replies();

    int listen_fd_;
    int wake_fd_;
    std::uint16_t port_;
    HttpServerLimits limits_;
    Clock::time_point accept_resume_{};  // accepting waits until then after a failed accept
    std::atomic<bool> stopping_{false};
    Connections connections_;
    std::size_t bodies_held_ = 0;  // the sum of held() over the connections
    std::uint64_t next_id_ = 1;
    std::mutex replies_lock_;
    std::deque<std::pair<std::uint64_t, HttpResponse>> replies_;
};

}  // namespace app_lib::shell
