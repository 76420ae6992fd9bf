/*
 * Runs a tiny HTTP peer on a background thread for tests. The constructor opens a loopback
 * listener and starts the loop, which takes one connection at a time: read a request, record it,
 * send the fixed reply, then close or hold the socket. The recorded requests are shared with the
 * test's thread under a mutex.
 */
#include "support/canned_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

namespace kelvarn_test {

namespace {
// Reads one request: the head, then as many body bytes as Content-Length announces.
std::string read_request(int fd) {
    std::string data;
    char buf[4096];
    for (;;) {
        auto head_end = data.find("\r\n\r\n");
        if (head_end != std::string::npos) {
            std::size_t length = 0;
            auto at = data.find("Content-Length: ");
            // 16 is the length of "Content-Length: "; stoul stops at the CR after the digits. A
            // match beyond the head is body text and is ignored.
            if (at != std::string::npos && at < head_end) length = std::stoul(data.substr(at + 16));
            if (data.size() >= head_end + 4 + length) return data;
        }
        pollfd p{fd, POLLIN, 0};
        // Five quiet seconds end the read, and whatever has arrived is returned, possibly a
        // partial request.
        if (poll(&p, 1, 5000) <= 0) return data;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return data;
        data.append(buf, static_cast<std::size_t>(n));
    }
}
}  // namespace

CannedServer::CannedServer(std::string raw_response, bool stall) : response_(std::move(raw_response)), stall_(stall) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the kernel picks a free one; getsockname then reveals it for
    // url().
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 16);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

CannedServer::~CannedServer() {
    stop_ = true;
    // Joining first means serve() no longer touches held_ or listener_ when they are closed.
    thread_.join();
    for (int fd : held_) close(fd);
    close(listener_);
}

std::string CannedServer::response(int status, std::string_view body, std::string_view content_type) {
    return fmt::format("HTTP/1.1 {} Canned\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                       status, content_type, body.size(), body);
}

std::string CannedServer::url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

std::vector<std::string> CannedServer::requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

void CannedServer::serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms timeout lets an idle loop notice stop_.
        if (poll(&p, 1, 50) <= 0) continue;
        int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::string request = read_request(fd);
        {
            // Recorded before replying, so a client that has its answer will find its request in
            // requests().
            std::lock_guard guard(lock_);
            requests_.push_back(request);
        }
        for (std::string_view rest = response_; !rest.empty();) {
            // MSG_NOSIGNAL turns a vanished client into an error return instead of a
            // process-killing SIGPIPE.
            ssize_t n = send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        if (stall_) {
            held_.push_back(fd);
            continue;
        }
        shutdown(fd, SHUT_WR);
        close(fd);
    }
}

}  // namespace kelvarn_test
