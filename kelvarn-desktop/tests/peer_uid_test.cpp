/*
 * Asks owner_uid and is_own_user about real loopback connections and compares the answer with the
 * user known to hold the other end. A Loopback supplies the listener; a case connects a client,
 * accepts the matching server end and looks up the peer of one of those descriptors. The kernel
 * completes a connection in the listen backlog, so one thread can connect first and accept
 * afterwards. The expected answer is the process's effective uid, the uid a forked child switched
 * to, or none once the peer is gone or was never there.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "common/peer_uid.hpp"

using app_lib::peer::is_own_user;
using app_lib::peer::owner_uid;

namespace {

// A listener on the loopback address of `family` and connections to it.
struct Loopback {
    int family;
    int listener = -1;
    sockaddr_storage address{};
    socklen_t length = 0;

    // The port stays zero in the zeroed address, so bind picks a free one; getsockname then writes
    // the chosen port back into address, where connect_client finds it.
    explicit Loopback(int family) : family(family) {
        listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (family == AF_INET) {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof v4;
        } else {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            length = sizeof v6;
        }
        // A family the machine lacks ends here as well, since bind fails on a socket that could
        // not be made. The -1 tells the caller and keeps the destructor from closing the
        // descriptor a second time.
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 8) != 0) {
            ::close(listener);
            listener = -1;
            return;
        }
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    }
    ~Loopback() {
        if (listener >= 0) ::close(listener);
    }
    // Returns before anyone has accepted. A failed connect is recorded as a test failure, but the
    // descriptor is still handed back and is the caller's to close.
    int connect_client() const {
        int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), length), 0) << std::strerror(errno);
        return fd;
    }
    int accept_one() const { return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); }
};

// The lookup once it has settled: a peer's close takes the kernel a moment.
std::optional<uid_t> settled_peer_uid(int fd) {
    // Returns as soon as a lookup finds nobody. If a uid is still found after two seconds, that
    // uid is returned and the caller's comparison with nullopt fails.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    auto uid = owner_uid(fd);
    while (uid && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        uid = owner_uid(fd);
    }
    return uid;
}

}  // namespace

TEST(PeerUid, OwnConnectionOverIpv4AndIpv6FindsOwnUser) {
    for (int family : {AF_INET, AF_INET6}) {
        Loopback loopback(family);
        if (loopback.listener < 0) {
            ASSERT_EQ(family, AF_INET6) << "no IPv4 loopback";
            continue;  // a machine without ::1
        }
        int client = loopback.connect_client();
        int server = loopback.accept_one();
        EXPECT_EQ(owner_uid(server), ::geteuid()) << family;
        EXPECT_EQ(owner_uid(client), ::geteuid()) << family;  // either end finds the other
        EXPECT_TRUE(is_own_user(server));
        ::close(client);
        ::close(server);
    }
}

// A client of an IPv6 socket reaching 127.0.0.1 through its mapped address, as some runtimes connect.
TEST(PeerUid, MappedIpv4ClientFindsOwnUser) {
    Loopback loopback(AF_INET);
    int client = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    // Both fields are in network byte order, so the port is copied without conversion.
    mapped.sin6_port = reinterpret_cast<const sockaddr_in&>(loopback.address).sin_port;
    ASSERT_EQ(::inet_pton(AF_INET6, "::ffff:127.0.0.1", &mapped.sin6_addr), 1);
    if (::connect(client, reinterpret_cast<sockaddr*>(&mapped), sizeof mapped) != 0) GTEST_SKIP() << "no IPv6 sockets";
    int server = loopback.accept_one();
    EXPECT_EQ(owner_uid(server), ::geteuid());
    ::close(client);
    ::close(server);
}

TEST(PeerUid, AnotherUsersConnectionFindsThatUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
    Loopback loopback(AF_INET);
    // The pipe holds the child in its read until the parent closes ready[1]. The child closes its
    // own copy of that end first; otherwise the read would never see end of file and waitpid would
    // hang.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[1]);
        // The group goes first, because a process that has given up root may no longer change it.
        // The socket is made after the switch, so it belongs to 65534.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(1);
        int fd = loopback.connect_client();
        char byte = 0;
        [[maybe_unused]] auto n = ::read(ready[0], &byte, 1);  // keeps the connection until the parent has looked
        ::close(fd);
        ::_exit(0);
    }
    int server = loopback.accept_one();
    EXPECT_EQ(owner_uid(server), uid_t{65534});
    EXPECT_FALSE(is_own_user(server));
    ::close(ready[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Zero means the child changed user and left through its normal exit; a failed switch would
    // give exit code 1.
    EXPECT_EQ(status, 0);
    ::close(ready[0]);
    ::close(server);
}

// A peer that has gone is nobody's: neither one reset nor one closed, which the kernel keeps a while
// under root's uid, is taken for its user.
TEST(PeerUid, GoneOrNoPeerIsNotFound) {
    Loopback loopback(AF_INET);
    for (bool reset : {true, false}) {
        int client = loopback.connect_client();
        int server = loopback.accept_one();
        // Looked up while the client is still open, so that the nullopt below is known to come
        // from the close.
        ASSERT_EQ(owner_uid(server), ::geteuid());
        if (reset) {
            // Lingering on with a time of zero makes close send a reset instead of the usual
            // orderly shutdown.
            linger abort{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        ::close(client);
        EXPECT_EQ(settled_peer_uid(server), std::nullopt) << (reset ? "reset" : "closed");
        EXPECT_FALSE(is_own_user(server));
        ::close(server);
    }
    // Descriptors without a TCP peer: a Unix socket pair, a socket that merely listens, and no
    // descriptor at all.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(owner_uid(pair[0]), std::nullopt);
    EXPECT_EQ(owner_uid(loopback.listener), std::nullopt);
    EXPECT_EQ(owner_uid(-1), std::nullopt);
    ::close(pair[0]);
    ::close(pair[1]);
}
