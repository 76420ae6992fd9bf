#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/http_server.hpp"

namespace {

using namespace std::chrono_literals;
using namespace app_lib::shell;

// A server answering "ok <path>" on its own thread.
class Server : public ::testing::Test {
protected:
    void start(HttpServerLimits limits = {}) {
        auto bound = HttpServer::bind_loopback(0, limits);
        ASSERT_TRUE(bound.has_value()) << bound.error();
        server = std::move(*bound);
        loop = std::thread([this] {
            server->run([](HttpRequest&& request, HttpReply reply) {
                HttpResponse r;
                r.body = "ok " + std::string(request.path());
                reply(std::move(r));
            });
        });
    }
    void TearDown() override {
        if (server) server->stop();
        if (loop.joinable()) loop.join();
    }
    // A socket that gives up reading after 5 s.
    static int new_client() {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        return fd;
    }
    int connect_client(int fd = new_client()) const {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(server->port());
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        return fd;
    }
    static void say(int fd, std::string_view text) { send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
    // Everything until the server closes; "<timed out>" when it keeps the connection open.
    static std::string answer(int fd) {
        std::string all;
        char buf[4096];
        for (;;) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n == 0) break;
            if (n < 0) return "<timed out>";
            all.append(buf, static_cast<std::size_t>(n));
        }
        close(fd);
        return all;
    }
    static bool closed_by_server(int fd) {
        char c;
        return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
    }

    std::unique_ptr<HttpServer> server;
    std::thread loop;
};

TEST_F(Server, RequestWhoseLastSegmentCarriesTheEndIsAnswered) {
    start();
    for (std::string request : {"GET /a HTTP/1.1\r\n\r\n", "POST /b HTTP/1.1\r\nContent-Length: 3\r\n\r\nxyz"}) {
        int fd = connect_client();
        say(fd, request);
        shutdown(fd, SHUT_WR);
        std::string reply = answer(fd);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\n")) << reply;
        EXPECT_TRUE(reply.ends_with("ok " + request.substr(request.find('/'), 2))) << reply;
    }
    // An incomplete request that ends is closed unanswered.
    int fd = connect_client();
    say(fd, "POST /c HTTP/1.1\r\nContent-Length: 9\r\n\r\nxyz");
    shutdown(fd, SHUT_WR);
    EXPECT_EQ(answer(fd), "");
}

TEST_F(Server, IdleAndStalledConnectionsAreClosedAfterTheLimit) {
    start({.idle = 200ms});
    int silent = connect_client();
    int partial = connect_client();
    say(partial, "GET /slow HTTP/1.1\r\nHost: x\r\n");
    EXPECT_EQ(answer(silent), "");
    EXPECT_EQ(answer(partial), "");
    int fd = connect_client();  // still serving
    say(fd, "GET /after HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(answer(fd).ends_with("ok /after"));
}

TEST_F(Server, NewConnectionsWaitWhileTheBoundIsReached) {
    start({.idle = 300ms, .max_connections = 2});
    int idle[] = {connect_client(), connect_client()};
    std::this_thread::sleep_for(50ms);  // both taken before the next one arrives
    int fd = connect_client();
    say(fd, "GET /third HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(answer(fd).ends_with("ok /third"));
    // The third was served only once the idle ones had been closed to make room.
    for (int i : idle) {
        EXPECT_TRUE(closed_by_server(i));
        close(i);
    }
}

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The first line of the reply, read as soon as it comes (the server may reset the connection after it).
std::string status_line(int fd) {
    std::string all;
    char buf[4096];
    while (all.find("\r\n") == std::string::npos) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return all.empty() ? "<none>" : all;
        all.append(buf, static_cast<std::size_t>(n));
    }
    return all.substr(0, all.find("\r\n"));
}

// A head past its limit is refused even when it arrives whole; a body past its limit as soon as its
// length is known, before any of it is sent.
TEST_F(Server, HeadAndBodyLimitsAreRefusedAtOnce) {
    start();
    std::string big_head = "GET /big HTTP/1.1\r\n";
    while (big_head.size() < 100'000) big_head += "X-Filler: 0123456789abcdef0123456789abcdef\r\n";
    for (const auto& [request, status] : std::vector<std::pair<std::string, std::string>>{
             {big_head + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
             {"POST /big HTTP/1.1\r\nContent-Length: 8388609\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
             {"POST /fits HTTP/1.1\r\nContent-Length: 8388608\r\n\r\n" + std::string(8 << 20, 'b'), "HTTP/1.1 200 OK"}}) {
        int fd = connect_client();
        say(fd, request);
        EXPECT_EQ(status_line(fd), status) << request.substr(0, 40);
        close(fd);
    }
}

// A peer that keeps the socket full is read only as far as its request goes: the head limit, or the
// body its Content-Length names. Once every read round ran until the socket was empty, which such a
// peer never lets happen: hundreds of MB buffered before any check.
TEST_F(Server, AFloodingPeerIsReadNoFurtherThanItsRequest) {
    start();
    for (const auto& [prefix, status] : std::vector<std::pair<std::string, std::string>>{
             {"GET /flood HTTP/1.1\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
             {"POST /flood HTTP/1.1\r\nContent-Length: 10\r\n\r\n", "HTTP/1.1 200 OK"}}) {
        const long before = peak_resident_kib();
        int fd = connect_client();
        say(fd, prefix);
        std::thread flood([fd] {
            const std::string lines = [] {
                std::string s;
                while (s.size() < 65'536) s += "X-Flood: 0123456789\r\n";
                return s;
            }();
            for (std::size_t sent = 0; sent < (std::size_t{512} << 20);) {
                ssize_t n = send(fd, lines.data(), lines.size(), MSG_NOSIGNAL);
                if (n <= 0) return;  // refused or answered, and closed
                sent += static_cast<std::size_t>(n);
            }
        });
        EXPECT_EQ(status_line(fd), status) << prefix;
        shutdown(fd, SHUT_RD);
        flood.join();
        close(fd);
        EXPECT_LT(peak_resident_kib() - before, 48 * 1024) << "KiB, " << prefix;
    }
}

// Any byte resets the idle limit, so the request as a whole has a deadline: a peer trickling its head
// loses its slot, and the peer waiting for that slot is served.
TEST_F(Server, TricklingPeersAreClosedAtTheRequestDeadline) {
    start({.idle = std::chrono::seconds(10), .request = 300ms, .max_connections = 1});
    int trickler = connect_client();
    std::atomic<bool> cut{false};
    std::thread trickle([&] {
        const std::string head = "GET /slow HTTP/1.1\r\nX-Slow: " + std::string(400, 'a');
        for (char c : head) {
            if (send(trickler, &c, 1, MSG_NOSIGNAL) != 1) {
                cut = true;
                return;
            }
            std::this_thread::sleep_for(25ms);
        }
    });
    std::this_thread::sleep_for(50ms);  // the trickler holds the only slot
    int fd = connect_client();
    say(fd, "GET /next HTTP/1.1\r\n\r\n");
    std::string reply = answer(fd);
    EXPECT_TRUE(reply.ends_with("ok /next")) << reply;
    trickle.join();
    EXPECT_TRUE(cut);
    close(trickler);
}

// With no descriptor left, accept fails while the listen socket stays readable: the loop must wait,
// not spin, and serve the waiting peer once descriptors are free again.
TEST_F(Server, OutOfDescriptorsBacksOffInsteadOfSpinning) {
    start();
    int waiting = new_client();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    int lowest_free = dup(0);
    close(lowest_free);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowest_free);

    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return std::chrono::seconds(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               std::chrono::microseconds(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    connect_client(waiting);
    say(waiting, "GET /later HTTP/1.1\r\n\r\n");
    auto before = cpu();
    std::this_thread::sleep_for(600ms);
    auto used = cpu() - before;
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_LT(used, 200ms);
    EXPECT_TRUE(answer(waiting).ends_with("ok /later"));
}

}  // namespace
