#include "shell/http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <fmt/format.h>

#include "common/peer_uid.hpp"

namespace app_lib::shell {

namespace {
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;  // the head with the blank line that ends it
constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;
constexpr std::size_t kReadRound = 256 * 1024;  // read from one peer before the loop turns to the others
constexpr std::size_t kMaxDrained = 1024 * 1024;  // dropped after an answer before the connection is closed

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool is_token(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

// A value holds no control character but tab: a bare CR or LF in it would end the line for a reader
// that splits on either.
bool is_field_value(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

HttpResponse bad_request(int status, std::string text) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(text);
    return r;
}

std::string_view reason_phrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 413: return "Payload Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Unknown";
    }
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }
}  // namespace

std::optional<std::string_view> HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (iequals(k, name)) return std::string_view(v);
    return std::nullopt;
}

std::string_view HttpRequest::path() const {
    std::string_view p = target;
    return p.substr(0, p.find_first_of("?#"));
}

namespace {

struct Head {
    HttpRequest request;  // without its body
    std::size_t body_start;
    std::size_t body_length;
};

// The head at the start of `buffer` once it is whole; the first `scanned` bytes were searched before
// (and are counted in it), so a head arriving in pieces is searched once. An error response for a head
// that is malformed or breaks a limit, as soon as the bytes show it.
std::expected<std::optional<Head>, HttpResponse> parse_head(std::string_view buffer, std::size_t& scanned) {
    auto end = buffer.find("\r\n\r\n", scanned < 3 ? 0 : scanned - 3);
    if (end == std::string_view::npos) {
        scanned = buffer.size();
        if (buffer.size() >= kMaxHeaderBytes) return std::unexpected(bad_request(431, "request headers too large"));
        return std::nullopt;
    }
    if (end + 4 > kMaxHeaderBytes) return std::unexpected(bad_request(431, "request headers too large"));
    HttpRequest request;
    std::string_view head = buffer.substr(0, end);
    auto line_end = head.find("\r\n");
    std::string_view request_line = head.substr(0, line_end);
    auto sp1 = request_line.find(' ');
    auto sp2 = request_line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1 || !request_line.substr(sp2 + 1).starts_with("HTTP/1."))
        return std::unexpected(bad_request(400, "malformed request line"));
    request.method = request_line.substr(0, sp1);
    request.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    if (request.target.empty() || request.target.front() != '/') return std::unexpected(bad_request(400, "malformed request target"));

    std::string_view rest = line_end == std::string_view::npos ? std::string_view{} : head.substr(line_end + 2);
    while (!rest.empty()) {
        auto eol = rest.find("\r\n");
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 2);
        // A name that is not a token, white space before the colon included, is refused, never read as
        // some other header: a server in front may have read it as the one it resembles.
        auto colon = line.find(':');
        if (colon == std::string_view::npos || !is_token(line.substr(0, colon)) || !is_field_value(line.substr(colon + 1)))
            return std::unexpected(bad_request(400, "malformed header"));
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
    }
    if (request.header("Transfer-Encoding")) return std::unexpected(bad_request(501, "chunked bodies are not supported"));
    // A length named twice must name one value: which one a proxy in between used is unknowable.
    std::optional<std::size_t> length;
    for (const auto& [name, value] : request.headers) {
        if (!iequals(name, "Content-Length")) continue;
        std::size_t n = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        bool too_large = ec == std::errc::result_out_of_range;
        if ((ec != std::errc{} && !too_large) || ptr != value.data() + value.size())
            return std::unexpected(bad_request(400, "malformed Content-Length"));
        if (too_large || n > kMaxBodyBytes) return std::unexpected(bad_request(413, "request body too large"));
        if (length && *length != n) return std::unexpected(bad_request(400, "conflicting Content-Length"));
        length = n;
    }
    return Head{std::move(request), end + 4, length.value_or(0)};
}

}  // namespace

std::expected<std::optional<HttpRequest>, HttpResponse> parse_http_request(std::string_view buffer) {
    std::size_t scanned = 0;
    auto head = parse_head(buffer, scanned);
    if (!head) return std::unexpected(std::move(head.error()));
    if (!*head) return std::nullopt;
    auto& [request, body_start, length] = **head;
    if (buffer.size() - body_start < length) return std::nullopt;
    request.body = buffer.substr(body_start, length);
    return std::move(request);
}

std::string serialize_http_response(const HttpResponse& response) {
    std::string out = fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n",
                                  response.status, reason_phrase(response.status), response.content_type, response.body.size());
    for (const auto& [k, v] : response.headers) out += fmt::format("{}: {}\r\n", k, v);
    out += "\r\n";
    if (!response.head_only) out += response.body;
    return out;
}

std::expected<std::unique_ptr<HttpServer>, std::string> HttpServer::bind_loopback(std::uint16_t port,
                                                                                 HttpServerLimits limits) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(fmt::format("socket: {}", std::strerror(errno)));
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A deep queue: peers pushed out reconnect at once, and a full queue drops the SYN of an honest one,
    // which then waits a second or more to try again.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || ::listen(fd, SOMAXCONN) < 0) {
        std::string error = fmt::format("cannot listen on 127.0.0.1:{}: {}", port, std::strerror(errno));
        ::close(fd);
        return std::unexpected(error);
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    set_nonblocking(fd);
    int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        ::close(fd);
        return std::unexpected(fmt::format("eventfd: {}", std::strerror(errno)));
    }
    return std::unique_ptr<HttpServer>(new HttpServer(fd, wake, ntohs(addr.sin_port), limits));
}

HttpServer::~HttpServer() {
    for (auto& [_, c] : connections_) ::close(c.fd);
    ::close(listen_fd_);
    ::close(wake_fd_);
}

void HttpServer::stop() {
    stopping_.store(true);
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake_fd_, &one, sizeof one);
}

void HttpServer::accept_all(Clock::time_point now, const HttpHandler& handler) {
    // Replies given while this round handed requests on end their wait: those are not waiting.
    take_replies();
    // Only connections of earlier rounds give way: each new one is read at least once.
    const std::uint64_t first_new = next_id_;
    std::optional<std::vector<std::uint64_t>> victims;
    std::size_t next_victim = 0;
    for (;;) {
        std::optional<std::uint64_t> victim;
        while (!victim && connections_.size() >= limits_.max_connections) {
            if (!victims) victims = evictable(now, first_new);
            if (next_victim == victims->size()) return;
            std::uint64_t id = (*victims)[next_victim++];
            if (still_gives_way(id, handler)) victim = id;
        }
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors or memory the listen socket stays readable: retrying at once would spin.
            if (errno != EAGAIN && errno != EWOULDBLOCK) accept_resume_ = now + limits_.accept_backoff;
            return;
        }
        if (victim) give_way(*victim);
        Connection& c = connections_[next_id_++];
        c.fd = fd;
        c.opened = c.progress = now;
        if (!peer::is_own_user(fd)) refuse(c, bad_request(403, "this server answers only the user who started it"));
    }
}

std::size_t HttpServer::waiting_past_bound() const {
    auto waiting = static_cast<std::size_t>(
        std::ranges::count_if(connections_, [](const auto& entry) { return entry.second.with_handler() && !entry.second.ended; }));
    return waiting > limits_.max_waiting ? waiting - limits_.max_waiting : 0;
}

std::vector<std::uint64_t> HttpServer::evictable(Clock::time_point now, std::uint64_t before) const {
    std::vector<std::uint64_t> ids;
    auto past_grace = [&](std::uint64_t id, const Connection& c) { return id < before && c.opened + limits_.grace <= now; };
    for (const auto& [id, c] : connections_)
        if (id < before && c.with_handler() && c.ended) ids.push_back(id);
    for (bool lingering : {false, true})
        for (const auto& [id, c] : connections_)
            if (c.reading() && c.lingering == lingering && past_grace(id, c)) ids.push_back(id);
    std::size_t past_bound = waiting_past_bound();
    for (auto it = connections_.rbegin(); past_bound > 0 && it != connections_.rend(); ++it)
        if (it->second.with_handler() && !it->second.ended && past_grace(it->first, it->second)) {
            ids.push_back(it->first);
            --past_bound;
        }
    return ids;
}

std::optional<HttpServer::Clock::time_point> HttpServer::room_at(Clock::time_point now) const {
    if (connections_.size() < limits_.max_connections) return now;
    const bool past_bound = waiting_past_bound() > 0;
    std::optional<Clock::time_point> at;
    for (const auto& [_, c] : connections_) {
        if (c.with_handler() && c.ended) return now;
        if ((c.reading() || (past_bound && c.with_handler())) && (!at || c.opened + limits_.grace < *at))
            at = c.opened + limits_.grace;
    }
    return at;
}

bool HttpServer::still_gives_way(std::uint64_t id, const HttpHandler& handler) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return false;
    Connection& c = it->second;
    if (!c.reading()) return c.with_handler();
    // What arrived since the loop last looked is read first: a peer whose request is whole in its
    // socket is not slow.
    if (!read_from(id, c, handler)) {
        close_connection(it);
        return false;
    }
    return c.reading();
}

void HttpServer::give_way(std::uint64_t id) {
    auto it = connections_.find(id);
    if (it->second.with_handler()) {
        // Best effort: the connection is closed at once, whatever the socket takes of this.
        std::string busy = serialize_http_response(bad_request(503, "too many requests are waiting for an answer"));
        [[maybe_unused]] auto n = ::send(it->second.fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    close_connection(it);
}

HttpServer::Clock::time_point HttpServer::deadline(const Connection& c) const {
    auto at = c.progress + limits_.idle;
    if (c.lingering) return std::min(at, c.linger_end);
    if (c.answered) return at;
    at = std::min(at, c.opened + limits_.request);
    if (!c.request) at = std::min(at, c.opened + limits_.head);
    return at;
}

std::size_t HttpServer::held(const Connection& c) {
    return c.request && c.body_length > kMaxHeaderBytes ? c.body_length : 0;
}

HttpServer::Connections::iterator HttpServer::close_connection(Connections::iterator it) {
    bodies_held_ -= held(it->second);
    ::close(it->second.fd);
    return connections_.erase(it);
}

int HttpServer::close_idle(Clock::time_point now) {
    std::optional<Clock::duration> next;
    for (auto it = connections_.begin(); it != connections_.end();) {
        Connection& c = it->second;
        if (c.with_handler()) {
            ++it;
            continue;
        }
        auto at = deadline(c);
        if (at <= now) {
            it = close_connection(it);
            continue;
        }
        if (!next || at - now < *next) next = at - now;
        ++it;
    }
    if (!next) return -1;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*next).count());
}

void HttpServer::refuse(Connection& c, const HttpResponse& response) {
    c.answered = true;
    c.out = serialize_http_response(response);
    c.in = {};
}

bool HttpServer::take_head(Connection& c, HttpRequest head, std::size_t body_start, std::size_t body_length) {
    // A body no longer than a head is bounded as heads are; longer ones share one allowance, so that
    // peers parking bodies cannot make the server hold their sum.
    if (body_length > kMaxHeaderBytes && bodies_held_ + body_length > limits_.max_body_buffer) {
        refuse(c, bad_request(413, "too many request bodies at once"));
        return false;
    }
    head.body.reserve(body_length);
    head.body.append(std::string_view(c.in).substr(body_start, body_length));
    c.request = std::move(head);
    c.body_length = body_length;
    c.in = {};
    bodies_held_ += held(c);
    return true;
}

bool HttpServer::read_from(std::uint64_t id, Connection& c, const HttpHandler& handler) {
    char chunk[16384];
    // The limits are checked on every chunk as it arrives, so neither a head nor a body past its limit
    // is ever held, and one round reads at most kReadRound from this peer.
    for (std::size_t round = 0; round < kReadRound;) {
        // Never more than the head's limit, nor more than the body still lacks: what follows the
        // request is not ours to read.
        std::size_t want = sizeof chunk;
        if (c.request) want = std::min(want, c.body_length - c.request->body.size());
        else if (!c.lingering) want = std::min(want, kMaxHeaderBytes - c.in.size());
        ssize_t n = ::read(c.fd, chunk, want);
        if (n == 0) return false;  // ended: a request still incomplete can never be whole
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            return false;
        }
        auto got = static_cast<std::size_t>(n);
        round += got;
        c.progress = Clock::now();
        if (c.lingering) {
            c.drained += got;
            if (c.drained > kMaxDrained) return false;
            continue;
        }
        if (!c.request) {
            c.in.append(chunk, got);
            auto head = parse_head(c.in, c.scanned);
            if (!head) {
                refuse(c, head.error());
                return true;
            }
            if (!*head) continue;
            if (!take_head(c, std::move((*head)->request), (*head)->body_start, (*head)->body_length)) return true;
        } else {
            c.request->body.append(chunk, got);
        }
        if (c.request->body.size() < c.body_length) continue;
        c.answered = true;
        bodies_held_ -= held(c);
        HttpRequest request = std::move(*c.request);
        c.request.reset();
        handler(std::move(request), [this, id](HttpResponse response) { deliver(id, std::move(response)); });
        return true;
    }
    return true;
}

void HttpServer::deliver(std::uint64_t id, HttpResponse response) {
    {
        std::lock_guard guard(replies_lock_);
        replies_.emplace_back(id, std::move(response));
    }
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake_fd_, &one, sizeof one);
}

void HttpServer::take_replies() {
    std::deque<std::pair<std::uint64_t, HttpResponse>> ready;
    {
        std::lock_guard guard(replies_lock_);
        ready.swap(replies_);
    }
    for (auto& [id, response] : ready) {
        auto it = connections_.find(id);
        if (it == connections_.end()) continue;
        it->second.out = serialize_http_response(response);
        it->second.progress = Clock::now();
    }
}

void HttpServer::run(const HttpHandler& handler) {
    while (!stopping_.load()) {
        auto now = Clock::now();
        int timeout = close_idle(now);
        // With every connection taken, a new one is accepted once one of them may give way.
        bool accepting = false;
        if (auto at = room_at(now)) {
            at = std::max(*at, accept_resume_);
            accepting = *at <= now;
            if (!accepting) {
                int pause = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*at - now).count());
                timeout = timeout < 0 ? pause : std::min(timeout, pause);
            }
        }
        std::vector<pollfd> fds{{accepting ? listen_fd_ : -1, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        std::vector<std::uint64_t> ids;
        for (auto& [id, c] : connections_) {
            // A request with the handler is watched for its peer ending its side.
            short events = !c.out.empty() ? POLLOUT : c.reading() ? POLLIN : c.ended ? 0 : POLLRDHUP;
            fds.push_back({c.fd, events, 0});
            ids.push_back(id);
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] auto n = ::read(wake_fd_, &count, sizeof count);
            take_replies();
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto it = connections_.find(ids[i]);
            if (it == connections_.end()) continue;
            Connection& c = it->second;
            short revents = fds[i + 2].revents;
            bool keep = true;
            if (!c.out.empty()) {
                if (revents & POLLOUT) {
                    ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                    if (n > 0) {
                        c.out.erase(0, static_cast<std::size_t>(n));
                        c.progress = Clock::now();
                    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                        keep = false;
                    }
                    if (keep && c.out.empty()) {
                        // One request per connection. The peer may have sent more than its request, or
                        // still be sending one refused: closing now with that unread would reset the
                        // connection and could destroy the answer before the peer reads it.
                        ::shutdown(c.fd, SHUT_WR);
                        c.lingering = true;
                        c.linger_end = Clock::now() + limits_.linger;
                    }
                } else if (revents & (POLLHUP | POLLERR)) {
                    keep = false;
                }
            } else if (c.reading()) {
                if (revents & (POLLIN | POLLHUP | POLLERR)) keep = read_from(ids[i], c, handler);
            } else if (revents & (POLLHUP | POLLERR)) {
                keep = false;  // gone while its reply was pending; the reply is dropped
            } else if (revents & POLLRDHUP) {
                // Gone, or half-closed and waiting for the answer: which, only sending would tell. It
                // keeps its connection until a newcomer needs the place.
                c.ended = true;
            }
            if (!keep) close_connection(it);
        }
        if (fds[0].revents & POLLIN) accept_all(Clock::now(), handler);
    }
}

}  // namespace app_lib::shell
