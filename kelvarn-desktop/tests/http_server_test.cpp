#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <semaphore>
#include <thread>
#include <vector>

#include "shell/http_server.hpp"

namespace {

using namespace std::chrono_literals;
using namespace app_lib::shell;

// A server answering "ok <path>" on its own thread; requests under /hold stay with the handler, as
// with an account server that never answers. A path ending in /block keeps the loop in the handler
// until the test lets it go.
class Server : public ::testing::Test {
protected:
    void start(HttpServerLimits limits = {}) {
        auto bound = HttpServer::bind_loopback(0, limits);
        ASSERT_TRUE(bound.has_value()) << bound.error();
        server = std::move(*bound);
        loop = std::thread([this] {
            server->run([this](HttpRequest&& request, HttpReply reply) {
                if (request.path().ends_with("/block")) {
                    blocked.release();
                    unblock.acquire();
                }
                if (request.path().starts_with("/hold")) {
                    ++holding;
                    return held.push_back(std::move(reply));
                }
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
    // A socket that gives up reading after 20 s.
    static int new_client() {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval limit{20, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        return fd;
    }
    sockaddr_in address() const {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(server->port());
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return addr;
    }
    int connect_client(int fd = new_client()) const {
        sockaddr_in addr = address();
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        return fd;
    }
    static void say(int fd, std::string_view text) { send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
    // Everything until the server ends its side; "<timed out>" when it keeps it open, "<reset>" when
    // it resets the connection.
    static std::string reply_of(int fd) {
        std::string all;
        char buf[4096];
        for (;;) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n == 0) return all;
            if (n < 0) return errno == ECONNRESET ? "<reset>" : "<timed out>";
            all.append(buf, static_cast<std::size_t>(n));
        }
    }
    static std::string answer(int fd) {
        std::string all = reply_of(fd);
        close(fd);
        return all;
    }
    // Whether the server closes a connection that has no answer coming (waiting for that).
    static bool closed_by_server(int fd) {
        char c;
        ssize_t n = recv(fd, &c, 1, 0);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }
    static bool open_now(int fd) {
        char c;
        return recv(fd, &c, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
    }

    // Waits (bounded) until `count` requests are with the handler.
    void await_holding(int count) const {
        for (int i = 0; i < 2000 && holding < count; ++i) std::this_thread::sleep_for(5ms);
        ASSERT_EQ(holding, count);
    }

    std::unique_ptr<HttpServer> server;
    std::thread loop;
    std::vector<HttpReply> held;  // the loop's own
    std::atomic<int> holding{0};
    std::binary_semaphore blocked{0}, unblock{0};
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

// A field line is a token, a colon and a value. Anything else is refused and the connection closed,
// never read as some other header: `Content-Length : 3` taken for another would leave its body to be read
// as the next request.
TEST_F(Server, FieldLinesThatAreNotANameAColonAndAValueAreRefused) {
    start();
    struct Case {
        std::string fields;
        std::string status;
    };
    for (const auto& [fields, status] : std::vector<Case>{
             {"Content-Length : 3\r\n\r\nxyz", "HTTP/1.1 400 Bad Request"},
             {"Content-Length\t: 3\r\n\r\nxyz", "HTTP/1.1 400 Bad Request"},
             {"Transfer-Encoding : chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {"Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501 Not Implemented"},
             {"X-No-Colon\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {": no name\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {"X-A: 1\r\n folded\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {" X-Leading: 1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {"X A: 1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {"X(A): 1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {"X/A: 1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {std::string("X\x01A: 1\r\n\r\n"), "HTTP/1.1 400 Bad Request"},
             {std::string("X\x7f" "A: 1\r\n\r\n"), "HTTP/1.1 400 Bad Request"},
             {"X-\xc3\xa9: 1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {"X-A: 1\nContent-Length: 3\r\n\r\nxyz", "HTTP/1.1 400 Bad Request"},
             {"X-A: 1\rContent-Length: 3\r\n\r\nxyz", "HTTP/1.1 400 Bad Request"},
             {std::string("X-A: a\0b\r\n\r\n", 12), "HTTP/1.1 400 Bad Request"},
             {"Content-Length:3\r\n\r\nxyz", "HTTP/1.1 200 OK"},
             {"X-Tab:\t v \t\r\nX-Empty:\r\nX-Obs: caf\xc3\xa9\r\n\r\n", "HTTP/1.1 200 OK"},
             {"!#$%&'*+-.^_`|~09azAZ: v\r\n\r\n", "HTTP/1.1 200 OK"}}) {
        int fd = connect_client();
        say(fd, "POST /fields HTTP/1.1\r\n" + fields);
        std::string reply = answer(fd);  // the server ends the connection
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), status) << fields;
        if (status.ends_with("200 OK")) {
            EXPECT_TRUE(reply.ends_with("ok /fields")) << fields;
        }
    }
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

// With every connection taken, each newcomer is served in the place of the oldest connection still
// short of its request; a request with the handler never gives way, a lingering answered one only
// when none is short of its request.
TEST_F(Server, AFullServerMakesRoomByClosingTheLeastAdvancedConnection) {
    start({.idle = 60s, .head = 60s, .request = 60s, .linger = 60s, .max_connections = 4, .grace = 50ms});
    int with_handler = connect_client();
    say(with_handler, "GET /hold HTTP/1.1\r\n\r\n");
    int oldest_partial = connect_client();
    say(oldest_partial, "GET /a HTTP/1.1\r\nX-A: 1");
    int answered = connect_client();
    say(answered, "GET /l HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(reply_of(answered).ends_with("ok /l"));  // it now lingers: the peer has not closed
    int newer_partial = connect_client();
    say(newer_partial, "G");

    std::vector<int> newcomers;
    auto serve_newcomer = [&](std::string_view path) {
        std::this_thread::sleep_for(100ms);  // every connection so far is past the grace period
        int fd = connect_client();
        say(fd, "GET " + std::string(path) + " HTTP/1.1\r\n\r\n");
        std::string reply = reply_of(fd);
        EXPECT_TRUE(reply.ends_with(std::string("ok ") + std::string(path))) << reply;
        newcomers.push_back(fd);  // kept open: it lingers, and no slot frees by itself
    };
    serve_newcomer("/n1");
    EXPECT_TRUE(closed_by_server(oldest_partial));
    EXPECT_TRUE(open_now(newer_partial));
    EXPECT_TRUE(open_now(with_handler));

    serve_newcomer("/n2");
    EXPECT_TRUE(closed_by_server(newer_partial));
    EXPECT_TRUE(open_now(with_handler));

    serve_newcomer("/n3");
    // The lingering connection has its answer and the server's end of it: it shows its close by
    // resetting what is sent to it.
    bool reset = false;
    for (int i = 0; i < 200 && !reset; ++i) {
        reset = send(answered, "x", 1, MSG_NOSIGNAL) < 0;
        if (!reset) std::this_thread::sleep_for(25ms);
    }
    EXPECT_TRUE(reset);
    EXPECT_TRUE(open_now(with_handler));
    for (int fd : newcomers) close(fd);
    for (int fd : {with_handler, oldest_partial, answered, newer_partial}) close(fd);
}

// Requests with the handler, as sign-ins on an account server that never answers, hold their
// connections while their peers are there and within the bound.
class HandlerHeld : public Server {
protected:
    std::vector<int> hold(int count) {
        std::vector<int> fds;
        for (int i = 0; i < count; ++i) {
            fds.push_back(connect_client());
            say(fds.back(), "POST /hold HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
        }
        return fds;
    }
    // An honest request's answer; its connection is kept open (it lingers) unless `leave`.
    std::string honest(bool leave = true) {
        int fd = connect_client();
        say(fd, "GET /robots.txt HTTP/1.1\r\n\r\n");
        std::string reply = reply_of(fd);
        if (leave) close(fd);
        else kept.push_back(fd);
        return reply;
    }
    void TearDown() override {
        for (int fd : kept) close(fd);
        Server::TearDown();
    }
    std::vector<int> kept;
};

// A peer that has ended its side gives way to a newcomer at once, however young, and is answered
// 503 in case it was only half-closed and waiting. Honest peers stay, so each needs such a place.
TEST_F(HandlerHeld, APeerThatHasGoneKeepsNoConnection) {
    start({.max_connections = 4, .grace = 60s, .max_waiting = 4});
    std::vector<int> peers = hold(4);
    await_holding(4);
    for (int i : {0, 1, 2}) close(peers[i]);
    shutdown(peers[3], SHUT_WR);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(honest(false).ends_with("ok /robots.txt")) << i;
    EXPECT_TRUE(answer(peers[3]).starts_with("HTTP/1.1 503 Service Unavailable\r\n"));
}

// Past the bound, the newest request with the handler gives way, answered 503; the others wait.
TEST_F(HandlerHeld, PastTheBoundAnHonestPeerTakesTheNewestPlace) {
    start({.max_connections = 4, .grace = 50ms, .max_waiting = 2});
    std::vector<int> staying = hold(4);
    await_holding(4);
    std::this_thread::sleep_for(100ms);  // every connection so far is past the grace period
    EXPECT_TRUE(honest().ends_with("ok /robots.txt"));
    std::string busy = answer(staying[3]);
    EXPECT_TRUE(busy.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << busy;
    EXPECT_TRUE(busy.ends_with("too many requests are waiting for an answer")) << busy;
    for (int i : {0, 1, 2}) EXPECT_TRUE(open_now(staying[i])) << i;
    for (int i : {0, 1, 2}) close(staying[i]);
}

// The loop looks at the listen socket and the connections in one poll: a request that arrived after
// that look, sent whole, must be read before its connection is judged too slow and pushed out.
TEST_F(Server, AConnectionWhoseRequestHasArrivedWholeIsNotPushedOut) {
    start({.max_connections = 3, .grace = 50ms, .max_waiting = 3});
    int honest = connect_client();
    int first = connect_client();
    int second = connect_client();
    std::this_thread::sleep_for(100ms);  // all three are in and past the grace period
    say(first, "GET /hold/block HTTP/1.1\r\n\r\n");
    blocked.acquire();  // the loop is in the handler: the next poll sees both of these
    int newcomer = connect_client();
    say(second, "GET /hold/block HTTP/1.1\r\n\r\n");
    unblock.release();
    blocked.acquire();  // the next poll is over: the honest request arrives after it
    say(honest, "GET /honest HTTP/1.1\r\n\r\n");
    unblock.release();
    EXPECT_TRUE(answer(honest).ends_with("ok /honest"));
    for (int fd : {first, second, newcomer}) close(fd);
}

// Peers that trickle a head byte now and then and reconnect the moment they are closed, more of them
// than there are connections and no deadline near: each honest request is still answered.
TEST_F(Server, SlowPeersReconnectingAtOnceNeverKeepAnHonestRequestOut) {
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < 4096 && files.rlim_max > files.rlim_cur) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    }
    if (files.rlim_cur < 2048) GTEST_SKIP() << "needs 2,048 descriptors";
    start({.head = 60s, .request = 60s});
    constexpr int kPeers = 600;
    std::atomic<bool> stop{false};
    std::atomic<int> reconnects{0};
    std::thread peers([&] {
        std::vector<pollfd> fds;
        for (int i = 0; i < kPeers; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            connect_client(fd);
            fds.push_back({fd, POLLIN, 0});
        }
        auto next_byte = std::chrono::steady_clock::now();
        while (!stop) {
            poll(fds.data(), fds.size(), 20);
            for (auto& p : fds) {
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                close(p.fd);
                p.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                connect_client(p.fd);
                ++reconnects;
            }
            if (std::chrono::steady_clock::now() >= next_byte) {
                for (auto& p : fds) send(p.fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                next_byte += 200ms;
            }
        }
        for (auto& p : fds) close(p.fd);
    });
    // Wait until the peers have pushed one another out a good many times.
    for (int i = 0; i < 600 && reconnects < 2 * kPeers; ++i) std::this_thread::sleep_for(50ms);
    EXPECT_GE(reconnects, 2 * kPeers);
    for (int i = 0; i < 10; ++i) {
        int fd = connect_client();
        say(fd, "GET /honest HTTP/1.1\r\n\r\n");
        std::string reply = answer(fd);
        bool answered = reply.ends_with("ok /honest");
        EXPECT_TRUE(answered) << i << ": " << reply;
        if (!answered) break;
    }
    stop = true;
    peers.join();
}

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The first line of the reply, read as soon as it comes.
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

// Every answer, a refusal too, ends with the server's end of the connection and no reset, even when
// the peer sent more than its request: a reset can destroy an answer not yet read.
TEST_F(Server, LimitsAndLengthsAreAnsweredAndTheConnectionEndsCleanly) {
    start();
    std::string big_head = "GET /big HTTP/1.1\r\n";
    while (big_head.size() < 100'000) big_head += "X-Filler: 0123456789abcdef0123456789abcdef\r\n";
    const std::string extra(64 * 1024, 'x');
    struct Case {
        std::string request;
        std::string status;
    };
    for (const auto& [request, status] : std::vector<Case>{
             {big_head + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
             {"POST /big HTTP/1.1\r\nContent-Length: 8388609\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
             {"POST /big HTTP/1.1\r\nContent-Length: 18446744073709551615\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
             {"POST /big HTTP/1.1\r\nContent-Length: 18446744073709551616\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
             {"POST /big HTTP/1.1\r\nContent-Length: 99999999999999999999999999\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
             {"POST /bad HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
             {"POST /bad HTTP/1.1\r\nContent-Length: 2 \r\nContent-Length: 40\r\n\r\n" + std::string(40, 'b'), "HTTP/1.1 400 Bad Request"},
             {"POST /bad HTTP/1.1\r\nContent-Length: 40\r\ncontent-length: 2\r\n\r\n" + std::string(40, 'b'), "HTTP/1.1 400 Bad Request"},
             {"POST /twice HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nab", "HTTP/1.1 200 OK"},
             {"POST /fits HTTP/1.1\r\nContent-Length: 8388608\r\n\r\n" + std::string(8 << 20, 'b'), "HTTP/1.1 200 OK"},
             {"GET /more HTTP/1.1\r\n\r\n" + extra, "HTTP/1.1 200 OK"},
             {"POST /more HTTP/1.1\r\nContent-Length: 3\r\n\r\nxyz" + extra, "HTTP/1.1 200 OK"},
             {"POST /bad HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nxyz" + extra, "HTTP/1.1 400 Bad Request"}}) {
        int fd = connect_client();
        say(fd, request);
        std::string reply = answer(fd);
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), status) << request.substr(0, 80);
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

// Bodies longer than a head share one allowance: one that would take it past its bound is refused,
// shorter bodies are not, and a body's share returns when it is handed on or its peer leaves.
TEST_F(Server, ParkedBodiesShareOneBoundedAllowance) {
    constexpr std::size_t kBody = 1 << 20;
    start({.max_body_buffer = 2 * kBody});
    const std::string head = "POST /body HTTP/1.1\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n";
    const std::string all_but_one(kBody - 1, 'b');
    auto park = [&] {
        int fd = connect_client();
        say(fd, head + all_but_one);
        return fd;
    };
    // Once a later peer is answered, the heads sent before it have been read.
    auto settle = [&] {
        int fd = connect_client();
        say(fd, "GET /settle HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(answer(fd).ends_with("ok /settle"));
    };
    auto post = [&](std::string_view request) {
        int fd = connect_client();
        say(fd, request);
        std::string reply = answer(fd);
        return reply.substr(0, reply.find("\r\n")) + " " + reply.substr(reply.rfind("\r\n") + 2);
    };
    int first = park();
    int second = park();
    settle();
    EXPECT_EQ(post(head), "HTTP/1.1 413 Payload Too Large too many request bodies at once");
    EXPECT_EQ(post("POST /small HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789"), "HTTP/1.1 200 OK ok /small");

    say(first, "b");  // handed on: its share returns
    EXPECT_TRUE(answer(first).ends_with("ok /body"));
    int third = park();
    settle();
    close(second);  // gone: its share returns
    settle();
    int fourth = park();
    EXPECT_EQ(post(head), "HTTP/1.1 413 Payload Too Large too many request bodies at once");
    say(fourth, "b");
    EXPECT_TRUE(answer(fourth).ends_with("ok /body"));
    say(third, "b");
    EXPECT_TRUE(answer(third).ends_with("ok /body"));
}

// Any byte resets the idle limit, so a head and a whole request have deadlines of their own: a peer
// trickling either is closed at its deadline, and a body may trickle past the head's.
TEST_F(Server, TricklingPeersAreClosedAtTheirDeadline) {
    struct Case {
        const char* name;
        HttpServerLimits limits;
        std::string head;  // sent at once
        std::string trickled;  // a byte every 25 ms
        bool answered;
    };
    const std::string long_header = "X-Slow: " + std::string(400, 'a');
    for (const auto& [name, limits, head, trickled, answered] : std::vector<Case>{
             {"head past its deadline", {.head = 300ms, .request = 60s}, "GET /slow HTTP/1.1\r\n", long_header, false},
             {"body past the request's", {.head = 60s, .request = 300ms}, "POST /slow HTTP/1.1\r\nContent-Length: 400\r\n\r\n",
              std::string(400, 'b'), false},
             {"body past the head's", {.head = 100ms, .request = 60s}, "POST /slow HTTP/1.1\r\nContent-Length: 20\r\n\r\n",
              std::string(20, 'b'), true}}) {
        SCOPED_TRACE(name);
        start(limits);
        int fd = connect_client();
        say(fd, head);
        bool cut = false;
        for (char c : trickled) {
            if (send(fd, &c, 1, MSG_NOSIGNAL) != 1) {
                cut = true;
                break;
            }
            std::this_thread::sleep_for(25ms);
        }
        EXPECT_EQ(cut, !answered);
        if (answered) EXPECT_TRUE(answer(fd).ends_with("ok /slow"));
        else close(fd);
        TearDown();
        server.reset();
    }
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
