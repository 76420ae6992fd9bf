#include "common/peer_uid.hpp"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/fd.hpp"

namespace app_lib::peer {

namespace {
// The kernel answers at once; the bound only keeps a broken netlink from holding the caller.
constexpr timeval kAnswerWait{1, 0};
// What inet_diag reports as the timer of a socket that only waits out its close (TIME_WAIT, or an
// orphan in FIN_WAIT2): such a socket has no owner left and is reported as root's.
constexpr __u8 kTimeWaitTimer = 3;

// The address and port of a socket address, in the kernel's order for inet_diag.
bool fill_end(const sockaddr_storage& address, __be16& port, __be32 (&ip)[4]) {
    std::memset(ip, 0, sizeof ip);
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        port = v4.sin_port;
        ip[0] = v4.sin_addr.s_addr;
        return true;
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        port = v6.sin6_port;
        std::memcpy(ip, &v6.sin6_addr, sizeof ip);
        return true;
    }
    return false;
}
}  // namespace

std::optional<uid_t> owner_uid(int fd) {
    sockaddr_storage local{}, remote{};
    socklen_t local_length = sizeof local, remote_length = sizeof remote;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remote_length) != 0 || local.ss_family != remote.ss_family)
        return std::nullopt;

    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST;  // one socket, found by its 4-tuple
    query.request.sdiag_family = static_cast<__u8>(local.ss_family);
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = ~0u;
    // The other end: its source is our remote end, its destination our local one.
    if (!fill_end(remote, query.request.id.idiag_sport, query.request.id.idiag_src) ||
        !fill_end(local, query.request.id.idiag_dport, query.request.id.idiag_dst))
        return std::nullopt;
    query.request.id.idiag_cookie[0] = query.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    files::Fd diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!diag) return std::nullopt;
    ::setsockopt(diag.get(), SOL_SOCKET, SO_RCVTIMEO, &kAnswerWait, sizeof kAnswerWait);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diag.get(), &query, sizeof query, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(sizeof query))
        return std::nullopt;
    alignas(nlmsghdr) char answer[8192];
    ssize_t n;
    do n = ::recv(diag.get(), answer, sizeof answer, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) return std::nullopt;
    auto length = static_cast<unsigned>(n);
    for (auto* message = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(message, length); message = NLMSG_NEXT(message, length)) {
        // An error (no such socket among them) or the end of the answer.
        if (message->nlmsg_type != SOCK_DIAG_BY_FAMILY) return std::nullopt;
        if (message->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) return std::nullopt;
        const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
        if (found->idiag_timer == kTimeWaitTimer) return std::nullopt;
        return found->idiag_uid;
    }
    return std::nullopt;
}

bool is_own_user(int fd) {
    auto owner = owner_uid(fd);
    return owner && *owner == ::geteuid();
}

}  // namespace app_lib::peer
