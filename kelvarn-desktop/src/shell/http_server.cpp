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

namespace app_lib::shell {

namespace {
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;  // the head with the blank line that ends it
constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;
constexpr std::size_t kReadRound = 256 * 1024;  // read from one peer before the loop turns to the others
constexpr std::size_t kMaxDrained = 1024 * 1024;  // dropped after a refusal before the connection is closed

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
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
        if (buffer.size() > kMaxHeaderBytes) return std::unexpected(bad_request(431, "request headers too large"));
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
        auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return std::unexpected(bad_request(400, "malformed header"));
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
    }
    if (request.header("Transfer-Encoding")) return std::unexpected(bad_request(501, "chunked bodies are not supported"));
    std::size_t length = 0;
    if (auto cl = request.header("Content-Length")) {
        auto [ptr, ec] = std::from_chars(cl->data(), cl->data() + cl->size(), length);
        if (ec != std::errc{} || ptr != cl->data() + cl->size()) return std::unexpected(bad_request(400, "malformed Content-Length"));
        if (length > kMaxBodyBytes) return std::unexpected(bad_request(413, "request body too large"));
    }
    return Head{std::move(request), end + 4, length};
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
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || ::listen(fd, 64) < 0) {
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

void HttpServer::accept_all(Clock::time_point now) {
    while (connections_.size() < limits_.max_connections) {
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors or memory the listen socket stays readable: retrying at once would spin.
            if (errno != EAGAIN && errno != EWOULDBLOCK) accept_resume_ = now + limits_.accept_backoff;
            return;
        }
        Connection& c = connections_[next_id_++];
        c.fd = fd;
        c.opened = c.progress = now;
    }
}

HttpServer::Clock::time_point HttpServer::deadline(const Connection& c) const {
    auto at = c.progress + limits_.idle;
    if (c.reading()) at = std::min(at, c.opened + limits_.request);
    return at;
}

int HttpServer::close_idle(Clock::time_point now) {
    std::optional<Clock::duration> next;
    for (auto it = connections_.begin(); it != connections_.end();) {
        Connection& c = it->second;
        if (!c.timed()) {
            ++it;
            continue;
        }
        auto at = deadline(c);
        if (at <= now) {
            ::close(c.fd);
            it = connections_.erase(it);
            continue;
        }
        if (!next || at - now < *next) next = at - now;
        ++it;
    }
    if (!next) return -1;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*next).count());
}

bool HttpServer::read_from(std::uint64_t id, Connection& c, const HttpHandler& handler) {
    char chunk[16384];
    // The limits are checked on every chunk as it arrives, so neither a head nor a body past its limit
    // is ever held, and one round reads at most kReadRound from this peer.
    for (std::size_t round = 0; round < kReadRound;) {
        std::size_t want = sizeof chunk;
        // Never more than the request still lacks: what follows it is not ours to read.
        if (c.request) want = std::min(want, c.body_start + c.body_length - c.in.size());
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
        if (c.draining) {
            c.drained += got;
            if (c.drained > kMaxDrained) return false;
            continue;
        }
        c.in.append(chunk, got);
        if (!c.request) {
            auto head = parse_head(c.in, c.scanned);
            if (!head) {
                c.answered = c.refused = true;
                c.out = serialize_http_response(head.error());
                c.in = {};
                return true;
            }
            if (!*head) continue;
            c.request = std::move((*head)->request);
            c.body_start = (*head)->body_start;
            c.body_length = (*head)->body_length;
        }
        if (c.in.size() - c.body_start < c.body_length) continue;
        c.request->body = c.in.substr(c.body_start, c.body_length);
        c.answered = true;
        c.in = {};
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
        // Full, or backing off after a failed accept: new peers wait in the listen queue meanwhile.
        bool accepting = connections_.size() < limits_.max_connections;
        if (accepting && accept_resume_ > now) {
            accepting = false;
            int pause = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(accept_resume_ - now).count());
            timeout = timeout < 0 ? pause : std::min(timeout, pause);
        }
        std::vector<pollfd> fds{{accepting ? listen_fd_ : -1, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        std::vector<std::uint64_t> ids;
        for (auto& [id, c] : connections_) {
            short events = !c.out.empty() ? POLLOUT : c.reading() ? POLLIN : 0;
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
                    if (c.out.empty() && c.refused) {
                        // The peer may still be sending: closing now would reset the connection and
                        // could lose the refusal before the peer reads it.
                        ::shutdown(c.fd, SHUT_WR);
                        c.draining = true;
                    } else if (c.out.empty()) {
                        keep = false;  // one request per connection
                    }
                } else if (revents & (POLLHUP | POLLERR)) {
                    keep = false;
                }
            } else if (c.reading()) {
                if (revents & (POLLIN | POLLHUP | POLLERR)) keep = read_from(ids[i], c, handler);
            } else if (revents & (POLLHUP | POLLERR)) {
                keep = false;  // gone while its reply was pending; the reply is dropped
            }
            if (!keep) {
                ::close(c.fd);
                connections_.erase(it);
            }
        }
        if (fds[0].revents & POLLIN) accept_all(Clock::now());
    }
}

}  // namespace app_lib::shell
