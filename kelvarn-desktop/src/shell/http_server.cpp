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
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;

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

std::expected<std::optional<HttpRequest>, HttpResponse> parse_http_request(std::string_view buffer) {
    auto end = buffer.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        if (buffer.size() > kMaxHeaderBytes) return std::unexpected(bad_request(431, "request headers too large"));
        return std::nullopt;
    }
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
    std::size_t body_start = end + 4;
    if (buffer.size() - body_start < length) return std::nullopt;
    request.body = buffer.substr(body_start, length);
    return request;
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
        c.progress = now;
    }
}

int HttpServer::close_idle(Clock::time_point now) {
    std::optional<Clock::duration> next;
    for (auto it = connections_.begin(); it != connections_.end();) {
        Connection& c = it->second;
        if (!c.timed()) {
            ++it;
            continue;
        }
        auto deadline = c.progress + limits_.idle;
        if (deadline <= now) {
            ::close(c.fd);
            it = connections_.erase(it);
            continue;
        }
        if (!next || deadline - now < *next) next = deadline - now;
        ++it;
    }
    if (!next) return -1;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*next).count());
}

bool HttpServer::read_from(std::uint64_t id, Connection& c, const HttpHandler& handler) {
    char chunk[16384];
    bool ended = false;  // the peer closed its sending side; what it sent may still be a whole request
    for (;;) {
        ssize_t n = ::read(c.fd, chunk, sizeof chunk);
        if (n > 0) {
            c.in.append(chunk, static_cast<std::size_t>(n));
            c.progress = Clock::now();
            continue;
        }
        if (n == 0) {
            ended = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        return false;
    }
    auto parsed = parse_http_request(c.in);
    if (!parsed) {
        c.answered = true;
        c.out = serialize_http_response(parsed.error());
        return true;
    }
    if (!*parsed) return !ended;  // incomplete, and nothing more will come
    c.answered = true;
    c.in.clear();
    handler(std::move(**parsed), [this, id](HttpResponse response) { deliver(id, std::move(response)); });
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
            short events = !c.out.empty() ? POLLOUT : c.answered ? 0 : POLLIN;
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
                    if (c.out.empty()) keep = false;  // one request per connection
                } else if (revents & (POLLHUP | POLLERR)) {
                    keep = false;
                }
            } else if (!c.answered) {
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
