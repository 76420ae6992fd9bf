/*
 * Receives the browser's sign-in redirect on a loopback port. The caller binds a LoopbackListener,
 * puts its port and a fresh new_state value in the browser address, then hands both to
 * wait_for_oauth_redirect. That one polls the listener, a stop descriptor and the accepted
 * connections together, collects each request head, and parses its query. Only a request carrying
 * the same state ends the wait; others are dropped and the polling goes on until the deadline.
 */
#include "oauth/redirect_listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/peer_uid.hpp"
#include "common/text.hpp"

namespace app_lib::oauth {

namespace {

constexpr std::string_view kPage =
    "<!DOCTYPE html><html><body style=\"background:#0a0a0f;color:#fff;font-family:system-ui;display:flex;"
    "align-items:center;justify-content:center;height:100vh;margin:0\">\n"
    "<div style=\"text-align:center\"><h1 style=\"color:#00e5ff\">&#10003; Signed In</h1>"
    "<p style=\"color:#666\">You can close this tab and return to Kelvarn.</p></div>\n"
    "</body></html>";

// Sole owner of a descriptor, with -1 for none. Erasing from the pending list relies on its moves:
// each descriptor is closed once, by whichever object holds it last.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    Socket(Socket&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Socket& operator=(Socket&& o) noexcept {
        // The old descriptor goes to the source object and is closed when that one is destroyed.
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

Socket bind_loopback(std::uint16_t port) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s) return s;
    int on = 1;
    ::setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Loopback only, so other machines cannot connect.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s.fd(), 16) != 0)
        return Socket();
    return s;
}

bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differences are gathered over the whole length instead of stopping at the first, so the time
    // taken does not tell how many leading characters matched.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE. A send may take
        // only part of the data, hence the loop.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the browser went away: nothing more to do
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string urldecode(std::string_view text) {
    std::string out = text::percent_decode_bytes(text, true);
    // Bytes that do not decode to valid UTF-8 give an empty string, which the caller cannot tell
    // from an empty value.
    return text::is_valid_utf8(out) ? out : std::string();
}

std::optional<std::unordered_map<std::string, std::string>> parse_redirect_query(std::string_view request) {
    // The views below point into this string, so it has to live until the pairs are copied out.
    std::string text = text::lossy_utf8(request);
    std::string_view all = text;
    std::string_view line;
    if (auto lf = all.find('\n'); lf != std::string_view::npos) {
        line = all.substr(0, lf);
        if (line.ends_with('\r')) line.remove_suffix(1);
    } else if (!all.empty()) {
        line = all;
    } else {
        return std::nullopt;
    }
    auto words = text::split_whitespace(line);
    // The target is the second word of the request line: "GET /?state=ab&email=x HTTP/1.1" gives
    // "/?state=ab&email=x", and from it the pairs state=ab and email=x.
    if (words.size() < 2) return std::nullopt;
    std::string_view target = words[1];
    auto q = target.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(q + 1);
    // A second '?' ends the query: "a=1?b=2" keeps only a=1.
    query = query.substr(0, query.find('?'));

    std::unordered_map<std::string, std::string> pairs;
    while (true) {
        auto amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        // A piece without '=' is skipped, a repeated key keeps its last value, and keys are stored
        // undecoded.
        if (auto eq = piece.find('='); eq != std::string_view::npos)
            pairs.insert_or_assign(std::string(piece.substr(0, eq)), urldecode(piece.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return pairs;
}

std::string signed_in_reply() {
    return fmt::format("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                       kPage.size(), kPage);
}

std::optional<LoopbackListener> LoopbackListener::bind(std::uint16_t port) {
    Socket s = bind_loopback(port);
    if (!s) return std::nullopt;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // With port 0 the kernel picks a free port, so the real number is read back from the socket.
    if (::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return std::nullopt;
    return LoopbackListener(s.release(), ntohs(addr.sin_port));
}

LoopbackListener::LoopbackListener(LoopbackListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(other.port_) {}

LoopbackListener& LoopbackListener::operator=(LoopbackListener&& other) noexcept {
    std::swap(fd_, other.fd_);
    port_ = other.port_;
    return *this;
}

LoopbackListener::~LoopbackListener() {
    if (fd_ >= 0) ::close(fd_);
}

// 16 random bytes written as 32 hex digits, which need no escaping in a URL. Short or interrupted
// reads are continued until the buffer is full.
std::string new_state() {
    unsigned char bytes[16];
    for (std::size_t got = 0; got < sizeof bytes;) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    std::string out;
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

std::optional<OAuthResult> wait_for_oauth_redirect(LoopbackListener bound, std::string_view state,
                                                   std::chrono::milliseconds limit, int stop_fd) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    const LoopbackListener listener = std::move(bound);
    // Connections waiting for their request head, which may come in several segments; a silent or slow
    // one must not hold up the real redirect.
    struct Pending {
        Socket conn;
        std::string head;  // at most kRequestBytes
    };
    std::vector<Pending> pending;
    constexpr std::size_t kMaxPending = 16;
    for (;;) {
        // Rounded up, so that a remaining 0.4 ms polls for 1 ms rather than counting as expired.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        // Slots 0 and 1 are fixed, so watched[i] belongs to pending[i - 2]. poll ignores a
        // negative stop_fd, so -1 means no stop signal.
        std::vector<pollfd> watched{{listener.fd(), POLLIN, 0}, {stop_fd, POLLIN, 0}};
        for (const Pending& p : pending) watched.push_back({p.conn.fd(), POLLIN, 0});
        // One poll lasts at most 60 s; a longer limit simply takes several rounds, each
        // recomputing the time left.
        int n = ::poll(watched.data(), watched.size(), static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (n < 0 && errno != EINTR) return std::nullopt;
        if (n <= 0) continue;
        // Checked first: a stop wins over a redirect that became ready in the same round.
        if (watched[1].revents) return std::nullopt;

        // Runs backwards so that erasing an entry leaves the indexes still to be visited
        // unchanged: with three pending, i is 4, 3, 2. New connections are accepted only
        // afterwards, as they have no slot in watched yet.
        for (std::size_t i = watched.size(); i-- > 2;) {
            if (!watched[i].revents) continue;
            Pending& p = pending[i - 2];
            char buffer[kRequestBytes];
            // The size asked for is never 0, since a full head leaves the list below; a result of
            // 0 therefore means the peer has finished sending.
            ssize_t got = ::recv(p.conn.fd(), buffer, kRequestBytes - p.head.size(), 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got > 0) p.head.append(buffer, static_cast<std::size_t>(got));
            // Wait for the rest of the head unless the peer is done or the limit is reached.
            bool complete = got <= 0 || p.head.size() == kRequestBytes || p.head.find("\r\n\r\n") != std::string::npos;
            if (!complete) continue;
            // Taken out of the list before parsing, so every path below closes the connection when
            // this goes out of scope.
            Pending taken = std::move(p);
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i - 2));
            if (got < 0 || taken.head.empty()) continue;
            auto query = parse_redirect_query(taken.head);
            if (!query) continue;
            auto given = query->find("state");
            if (given == query->end() || !same_secret(given->second, state)) continue;  // not our redirect

            auto email = query->find("email");
            // The state matched, so this is the awaited redirect: without an e-mail the sign-in
            // has failed and waiting longer is pointless.
            if (email == query->end()) return std::nullopt;
            write_all(taken.conn.fd(), signed_in_reply());
            if (email->second.empty()) return std::nullopt;
            auto value = [&](const char* key) {
                auto it = query->find(key);
                return it == query->end() ? std::string() : it->second;
            };
            return OAuthResult{email->second, value("name"), value("provider")};
        }
        if (watched[0].revents) {
            Socket conn(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!conn) {
                // These concern a single connection attempt, not the listener, so the wait goes
                // on.
                if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
                return std::nullopt;
            }
            // The browser address, state and port in it, is readable by every local user: only the
            // owner's own processes are heard. Another user's connection closes as it comes.
            if (!peer::is_own_user(conn.fd())) continue;
            // When 16 are already waiting, the oldest is closed to make room, so idle connections
            // cannot keep the real redirect out.
            if (pending.size() == kMaxPending) pending.erase(pending.begin());
            pending.push_back({std::move(conn), {}});
        }
    }
}

}  // namespace app_lib::oauth
