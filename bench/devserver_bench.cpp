// kelvarn-devserver under hostile peers: how long an honest get_status waits while slow peers trickle
// heads and reconnect the moment they are closed, park 8 MiB bodies one byte short, or send sign-ins
// that an account server which never answers keeps waiting, and how much the server holds meanwhile. Each scenario starts a fresh server (KELVARN_DEVSERVER names another
// build to measure) and reports counters; the time column is the scenario's length.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Owns one server process and its temporary home. The destructor kills the process and deletes the
// directory, so a single object must stand for each server.
struct Devserver {
    pid_t pid = -1;
    // Stays 0 until the server has announced its port; scenario() takes 0 to mean that the start
    // failed.
    std::uint16_t port = 0;
    std::filesystem::path home;

    // Forks and executes the server with its stdout in a file under the new home, then polls that
    // file until the line naming the port appears.
    static Devserver start(const std::string& account_server) {
        Devserver s;
        const char* path = std::getenv("KELVARN_DEVSERVER");
        if (!path || !*path) path = KELVARN_DEVSERVER_PATH;
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/devserver-bench-XXXXXX";
        s.home = ::mkdtemp(dir);
        const auto out = s.home / "stdout";
        s.pid = ::fork();
        if (s.pid == 0) {
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::setenv("HOME", s.home.c_str(), 1);
            ::unsetenv("XDG_DATA_HOME");
            ::unsetenv("XDG_STATE_HOME");
            ::execl(path, path, "--port", "0", "--account-server", account_server.c_str(), "--manifest-url",
                    "http://127.0.0.1:9/version.json", static_cast<char*>(nullptr));
            // Reached only when execl fails. _Exit skips destructors and exit handlers, which in
            // this forked copy would otherwise act on the parent's state.
            std::_Exit(127);
        }
        // Up to 200 tries 50 ms apart, so about ten seconds. A child that dies early is not
        // noticed: the loop runs out and the port stays 0.
        for (int i = 0; i < 200 && !s.port; ++i) {
            std::this_thread::sleep_for(50ms);
            std::ifstream in(out);
            std::string line;
            if (std::getline(in, line) && line.starts_with("listening on http://127.0.0.1:"))
                s.port = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
        }
        return s;
    }
    // Peak resident size in MiB, from the kernel's high-water mark.
    double peak_mib() const {
        // Needs the process still running, so it must be called before the destructor. "VmHWM:
        // 20480 kB" gives 20480 / 1024 = 20 MiB, as stod skips the blanks and stops at the unit.
        std::ifstream status(fmt::format("/proc/{}/status", pid));
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
        return 0;
    }
    ~Devserver() {
        // The guard matters because kill treats 0 and -1 as whole groups of processes. Waiting
        // after the kill reaps the child, so it no longer writes to the home when that is removed.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The overload taking an error code reports a failed removal without throwing, and an
        // exception leaving a destructor would end the benchmark.
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

// Port 0 is passed on as it is, which lets bind pick a free port for the account server below.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// One get_status from connect to the end of its reply; an honest client that gives up after 60 s.
struct Honest {
    // Measured for failed requests too, so a timeout shows up as a long wait.
    double ms;
    bool answered;
};

// Reads until the server closes the connection or a call fails, so the time includes that close.
// The limit applies to each socket call separately, not to their sum.
Honest honest_get_status(std::uint16_t port) {
    const auto started = Clock::now();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval limit{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);  // bounds connect too
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    auto addr = loopback(port);
    std::string reply;
    // If the connection fails, the reply stays empty and the request counts as unanswered.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string request =
            "POST /__invoke/get_status HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buf[16384];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {std::chrono::duration<double, std::milli>(Clock::now() - started).count(), reply.starts_with("HTTP/1.1 200 ")};
}

// An account server that takes every connection in and never answers.
class SilentAccountServer {
public:
    // Listens before the thread starts, so url() is valid and connections can queue as soon as the
    // constructor returns. getsockname supplies the port that bind picked.
    SilentAccountServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        auto addr = loopback(0);
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, SOMAXCONN);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        url_ = fmt::format("http://127.0.0.1:{}/api", ntohs(addr.sin_port));
        thread_ = std::thread([this] {
            // The 50 ms limit on poll lets the loop notice stop_ even when nobody connects; a
            // plain blocking accept would hang the join.
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0)
                    if (int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); c >= 0) taken_.push_back(c);
            }
        });
    }
    // The join comes first because the thread uses fd_ and appends to taken_ until it ends.
    ~SilentAccountServer() {
        stop_ = true;
        thread_.join();
        for (int c : taken_) ::close(c);
        ::close(fd_);
    }
    const std::string& url() const { return url_; }

private:
    int fd_;
    std::string url_;
    std::vector<int> taken_;  // the thread's own
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What a hostile peer does once its message is out.
enum class Then { Stay, Leave };

// Hostile peers on one thread: each sends `message` a byte every `period`, or as fast as the server
// reads it when `period` is zero, then holds still; closed, it reconnects at once. Peers that leave
// close once their message is out and never come back.
class Peers {
public:
    // The thread starts in the body, once every member is initialised, because run() uses them at
    // once.
    Peers(std::uint16_t port, int count, std::string message, Clock::duration period, Then then)
        : addr_(loopback(port)), message_(std::move(message)), period_(period), then_(then),
          peers_(static_cast<std::size_t>(count)) {
        thread_ = std::thread([this] { run(); });
    }
    // run() owns the descriptors until the join. Peers that have left hold -1, for which close
    // merely fails.
    ~Peers() {
        stop_ = true;
        thread_.join();
        for (auto& p : peers_) ::close(p.fd);
    }
    int reconnects() const { return reconnects_; }

private:
    struct Peer {
        // -1 before the first dial, and again for good once a leaving peer has finished; run()
        // skips such peers.
        int fd = -1;
        bool connecting = false;
        std::size_t sent = 0;
        Clock::time_point next;
    };
    // Replaces the peer's connection and starts its message again from the first byte. Only a dial
    // that replaces an open socket counts as a reconnect.
    void dial(Peer& p, Clock::time_point now) {
        if (p.fd >= 0) ::close(p.fd), ++reconnects_;
        p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // A non-blocking connect normally returns an error while still in progress; POLLOUT in
        // run() later marks it complete.
        p.connecting = ::connect(p.fd, reinterpret_cast<const sockaddr*>(&addr_), sizeof addr_) != 0;
        p.sent = 0;
        // A time still ahead is kept, which preserves the initial spread and stops a reconnecting
        // peer from sending sooner than its pace allows.
        if (p.next < now) p.next = now + period_;
    }
    void run() {
        const auto begin = Clock::now();
        for (std::size_t i = 0; i < peers_.size(); ++i) {
            // With 300 peers and a period of 5 s, peer 60 gets its first turn 1 s after the start,
            // so the bytes arrive evenly and not in bursts.
            peers_[i].next = begin + period_ * static_cast<long>(i) / static_cast<long>(peers_.size());  // spread out
            dial(peers_[i], begin);
        }
        reconnects_ = 0;
        std::vector<pollfd> fds(peers_.size());
        char sink[16384];
        while (!stop_) {
            auto now = Clock::now();
            for (std::size_t i = 0; i < peers_.size(); ++i) {
                const Peer& p = peers_[i];
                if (p.fd < 0) {
                    // poll ignores negative descriptors. The entry is kept so that fds[i] always
                    // belongs to peers_[i].
                    fds[i] = {-1, 0, 0};
                    continue;
                }
                // Paced peers do not ask for POLLOUT once connected: an idle socket is nearly
                // always writable, and poll would return at once on every pass.
                bool writing = period_ == Clock::duration::zero() && p.sent < message_.size();
                fds[i] = {p.fd, static_cast<short>(p.connecting || writing ? POLLOUT | POLLIN : POLLIN), 0};
            }
            ::poll(fds.data(), fds.size(), 20);
            // Taken again because poll may have waited up to 20 ms, and the pacing below compares
            // against the present time.
            now = Clock::now();
            for (std::size_t i = 0; i < peers_.size(); ++i) {
                Peer& p = peers_[i];
                if (p.fd < 0) continue;
                short ev = fds[i].revents;
                // poll reports these two whether asked for or not.
                if (ev & (POLLERR | POLLHUP)) {
                    dial(p, now);
                    continue;
                }
                if (p.connecting && (ev & POLLOUT)) p.connecting = false;
                // Replies are read and thrown away; reading is also how a close by the server is
                // noticed, as recv then returns 0.
                if (ev & POLLIN) {
                    ssize_t n = ::recv(p.fd, sink, sizeof sink, 0);
                    if (n == 0 || (n < 0 && errno != EAGAIN)) {
                        dial(p, now);
                        continue;
                    }
                }
                // A peer whose message is out stays connected and sends nothing more, which is
                // what keeps a body parked.
                if (p.connecting || p.sent >= message_.size()) continue;
                // Bytes to offer in this pass: all that remain for an unpaced peer with a writable
                // socket, one for a paced peer whose turn has come, otherwise none.
                std::size_t want = 0;
                if (period_ == Clock::duration::zero()) want = (ev & POLLOUT) ? message_.size() - p.sent : 0;
                else if (now >= p.next) want = 1, p.next += period_;
                if (!want) continue;
                // The socket may take only part of what is offered; `sent` advances by that part
                // and the next pass goes on from there.
                ssize_t n = ::send(p.fd, message_.data() + p.sent, want, MSG_NOSIGNAL);
                if (n > 0) p.sent += static_cast<std::size_t>(n);
                else if (n < 0 && errno != EAGAIN) dial(p, now);
                if (then_ == Then::Leave && p.sent == message_.size()) ::close(p.fd), p.fd = -1;
            }
        }
    }

    sockaddr_in addr_;
    std::string message_;
    Clock::duration period_;
    Then then_;
    std::vector<Peer> peers_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reconnects_{0};
    std::thread thread_;
};

// Sets the soft limit to 8192, or to the hard limit if that is lower. It runs before the server is
// forked, so the server inherits the same limit.
void raise_descriptor_limit() {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
    ::setrlimit(RLIMIT_NOFILE, &files);
}

// Honest requests one after another (a pause of 100 ms between them) for the length of the scenario.
struct Hostile {
    // With 0, no hostile thread is started at all.
    int peers = 0;
    std::string message;
    // Zero means as fast as the server reads.
    Clock::duration period{};
    Then then = Then::Stay;
    bool silent_account_server = false;  // else sign-ins fail at once: nothing listens on its port
};

void scenario(benchmark::State& state, const Hostile& h, Clock::duration length) {
    raise_descriptor_limit();
    ::signal(SIGPIPE, SIG_IGN);
    for (auto _ : state) {
        // Declared before the server so that it is destroyed after it: the server never loses its
        // account server during a run.
        std::optional<SilentAccountServer> accounts;
        if (h.silent_account_server) accounts.emplace();
        Devserver server = Devserver::start(accounts ? accounts->url() : "http://127.0.0.1:9/api");
        if (!server.port) {
            state.SkipWithError("kelvarn-devserver did not start");
            return;
        }
        std::vector<Honest> honest;
        int reconnects = 0;
        const auto begin = Clock::now();
        {
            // The block ends the peers before the figures are worked out, while the server is
            // still alive for peak_mib().
            std::optional<Peers> hostile;
            if (h.peers) hostile.emplace(server.port, h.peers, h.message, h.period, h.then);
            // Counts towards the length: a 5 s scenario settles for 1.25 s, a 40 s one for 5 s.
            std::this_thread::sleep_for(std::min<Clock::duration>(length / 4, 5s));  // the peers settle in
            // The length is checked only between requests, so a slow last request makes the
            // scenario run over.
            while (Clock::now() - begin < length) {
                honest.push_back(honest_get_status(server.port));
                std::this_thread::sleep_for(100ms);
            }
            if (hostile) reconnects = hostile->reconnects();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        std::vector<double> ms;
        int failed = 0;
        for (const auto& h : honest) {
            ms.push_back(h.ms);
            failed += !h.answered;
        }
        std::sort(ms.begin(), ms.end());
        state.counters["honest"] = static_cast<double>(ms.size());
        state.counters["failed"] = failed;
        // With 20 samples the median is index 10 and the 90th percentile index 18 of the sorted
        // times. Both indexes stay below the size for any sample count above zero.
        state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
        state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
        state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
        state.counters["server_peak_MiB"] = server.peak_mib();
        state.counters["reconnects"] = reconnects;
    }
}

// Has no blank line to end the head, so the request is never complete. At a byte a second its
// 60,000 filler bytes far outlast a 40 s scenario. It must be defined before `registered`, whose
// initialiser copies it.
const std::string kSlowHead = "GET /__invoke/get_status HTTP/1.1\r\nX-Slow: " + std::string(60'000, 'a');

std::string parked_body() {
    // The head announces 8,388,608 bytes and 8,388,607 follow, so the server keeps waiting for the
    // last one.
    constexpr std::size_t kBody = 8 << 20;
    return fmt::format("POST /__invoke/get_status HTTP/1.1\r\nContent-Type: application/octet-stream\r\n"
                       "Content-Length: {}\r\n\r\n",
                       kBody) +
           std::string(kBody - 1, 'b');
}

// Like kSlowHead, this has to be initialised before `registered` further down.
const std::string kSignIn = [] {
    const std::string body = R"({"email":"someone@example.com","password":"a password"})";
    return fmt::format("POST /__invoke/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: {}\r\n\r\n{}",
                       body.size(), body);
}();

void register_all() {
    // The lambda captures by value because the benchmarks run long after register_all has
    // returned.
    auto add = [](const char* name, Hostile hostile, Clock::duration length) {
        benchmark::RegisterBenchmark(name, [=](benchmark::State& state) { scenario(state, hostile, length); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    };
    // The baseline without hostile peers, against which the other scenarios are read.
    add("Devserver/quiet", {}, 5s);
    // All peers together send about 60 bytes a second; each gets out some eight bytes of its head
    // in 40 s.
    add("Devserver/300_peers_a_head_byte_every_5s", {.peers = 300, .message = kSlowHead, .period = 5s}, 40s);
    add("Devserver/600_peers_a_byte_a_second", {.peers = 600, .message = kSlowHead, .period = 1s}, 40s);
    // No period is given, so the bodies go out at full speed. Together they come to just under 2
    // GiB, which shows in server_peak_MiB if the server holds them all.
    add("Devserver/256_peers_parking_8MiB_bodies", {.peers = 256, .message = parked_body()}, 30s);
    // Sign-ins wait on the account server until the client's time limit (30 s).
    add("Devserver/256_sign_ins_on_a_silent_account_server_peers_leaving",
        {.peers = 256, .message = kSignIn, .then = Then::Leave, .silent_account_server = true}, 20s);
    // Differs from the case above only in leaving `then` at Stay, so the two compare abandoned
    // sign-ins with ones whose peer still waits.
    add("Devserver/256_sign_ins_on_a_silent_account_server_peers_staying",
        {.peers = 256, .message = kSignIn, .silent_account_server = true}, 20s);
}

// Registered before main, which the benchmark library provides.
[[maybe_unused]] const bool registered = (register_all(), true);

}  // namespace

BENCHMARK_MAIN();
