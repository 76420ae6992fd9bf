/*
 * Covers the browser sign-in from its parts up to the whole path: decoding and parsing the
 * redirect, the loopback listener that waits for it, and the complete sign-in against a
 * development server. The listener tests run the wait on a second thread and play the browser over
 * plain sockets. The full tests let xdg-open start a shell script named in BROWSER, which records
 * the address and may follow it back to the listener. A random state ties the redirect to the
 * sign-in that asked for it, and the account ends up in files under a temporary home. Environment
 * variables are shared by the process, so the fixture saves and restores them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

#include "auth/user_store.hpp"
#include "oauth/oauth_login.hpp"
#include "oauth/provider.hpp"
#include "oauth/redirect_listener.hpp"
#include "support/dev_server.hpp"
#include "support/in_child.hpp"
#include "support/log_capture.hpp"
#include "support/temp_home.hpp"

namespace {

using namespace std::chrono_literals;
using app_lib::auth::AuthState;
using app_lib::json::Json;
using app_lib::oauth::OAuthProvider;
using app_lib::oauth::OAuthResult;
using app_lib::oauth::parse_redirect_query;
using app_lib::oauth::urldecode;
using kelvarn_test::read_file;
using kelvarn_test::write_file;

TEST(UrlDecode, Table) {
    // A percent sign without two hex digits after it stays as it is and decoding goes on with the
    // next character, so "%%41" gives "%" and then "A". The lone byte from "%FF" is not valid
    // UTF-8, and the result is empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%41%42", "AB"},         {"a+b%2Bc", "a b+c"}, {"%4", "%4"},        {"100%", "100%"},
        {"%zz", "%zz"},           {"%%41", "%A"},       {"%FF", ""},         {"%C3%A4", "\u00e4"},
        {"%\u00e4", "%\u00e4"},   {"%e2%9c%93", "\u2713"}, {"", ""},          {"plain", "plain"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(urldecode(in), out) << in;
}

TEST(RedirectQuery, ParsingTable) {
    using Map = std::unordered_map<std::string, std::string>;
    // Only the second word of the first line counts, from its first question mark up to the next
    // one, so "?name=What?x&email=e" loses the email too. Values are decoded but keys are not, so
    // "e%6Dail" is no email. A part without "=" is skipped, the first "=" splits, and the last of
    // equal keys wins. A bare "?" gives an empty map, while no question mark gives no result at
    // all.
    const std::vector<std::pair<std::string, std::optional<Map>>> cases = {
        {"GET /callback?email=a%40b.c&name=Team+Lead&provider=GitHub HTTP/1.1\r\nHost: x\r\n\r\n",
         Map{{"email", "a@b.c"}, {"name", "Team Lead"}, {"provider", "GitHub"}}},
        {"POST /any/path?email=a@b.c HTTP/1.0\r\n", Map{{"email", "a@b.c"}}},
        {"BREW\t?email=x", Map{{"email", "x"}}},  // no line feed: the whole text is the first line
        {"GET /?name=What?x&email=e HTTP/1.1\r\n", Map{{"name", "What"}}},
        {"GET /?email=one&email=two&flag&=v&e%6Dail=z HTTP/1.1\n", Map{{"email", "two"}, {"", "v"}, {"e%6Dail", "z"}}},
        {"GET /?a=b=c HTTP/1.1\r\n", Map{{"a", "b=c"}}},
        {"GET /? HTTP/1.1\r\n", Map{}},
        {"GET /callback HTTP/1.1\r\n", std::nullopt},
        {"GET\r\n", std::nullopt},
        {"\r\nGET /?email=a HTTP/1.1\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [request, want] : cases) EXPECT_EQ(parse_redirect_query(request), want) << request;
}

TEST(Provider, ArgumentReading) {
    using app_lib::oauth::provider_from_json;
    EXPECT_EQ(provider_from_json("Google"), OAuthProvider::Google);
    EXPECT_EQ(provider_from_json("GitHub"), OAuthProvider::GitHub);
    EXPECT_EQ(provider_from_json(Json::parse(R"({"GitHub":null})")), OAuthProvider::GitHub);
    // Names are matched with their exact case. The object form is accepted only with a single key
    // whose value is null, and each refusal has a message of its own that callers may show, so the
    // wording is compared in full.
    const std::vector<std::pair<Json, std::string>> refused = {
        {"google", "unknown variant `google`, expected `Google` or `GitHub`"},
        {"GITHUB", "unknown variant `GITHUB`, expected `Google` or `GitHub`"},
        {5, "invalid type: integer `5`, expected enum OAuthProvider"},
        {nullptr, "invalid type: null, expected enum OAuthProvider"},
        {Json::parse(R"({"Google":1})"), "invalid type: integer `1`, expected unit variant"},
        {Json::parse(R"({"Google":null,"GitHub":null})"), "invalid value: map, expected map with a single key"},
    };
    for (const auto& [value, reason] : refused) {
        auto p = provider_from_json(value);
        ASSERT_FALSE(p.has_value()) << value.dump();
        EXPECT_EQ(p.error(), reason);
    }
    EXPECT_EQ(app_lib::oauth::path_word(OAuthProvider::Google), "google");
    EXPECT_EQ(app_lib::oauth::path_word(OAuthProvider::GitHub), "github");
}

TEST(SignedInReply, HeadThenExactlyThePage) {
    std::string reply = app_lib::oauth::signed_in_reply();
    // The first blank line ends the head. The 4 added below skips its two line ends, so that what
    // remains is the page alone, and its size in bytes must be the announced Content-Length.
    auto head_end = reply.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos);
    std::string page = reply.substr(head_end + 4);
    EXPECT_EQ(reply.substr(0, head_end + 4),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page.size()) +
                  "\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html><html><body style=\"background:#0a0a0f;"));
    EXPECT_NE(page.find("<h1 style=\"color:#00e5ff\">&#10003; Signed In</h1><p style=\"color:#666\">"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</div>\n</body></html>"));
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 2);
}

// A connection to the listener, retried until it is up; -1 when it never comes up.
int connect_to(std::uint16_t port) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Each attempt takes a new socket, because the state of a socket after a failed connect is
        // not defined by POSIX. With 200 attempts and 10 ms between them, giving up takes about
        // two seconds.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
        close(fd);
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

// Sends `request`, ends the sending side and returns all bytes answered.
std::optional<std::string> talk(std::uint16_t port, const std::string& request) {
    int fd = connect_to(port);
    if (fd < 0) return std::nullopt;
    // The listener may close the connection while this is sending. Without MSG_NOSIGNAL that would
    // raise SIGPIPE and end the test program.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Ending the sending side tells the listener that no more is coming, even if the request is
    // empty, while the answer can still be read.
    shutdown(fd, SHUT_WR);
    std::string answer;
    char buf[4096];
    // The loop ends on an orderly close and on a reset alike, so an empty answer means that the
    // listener closed the connection without a word.
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return answer;
}

// Makes one attempt only, since the tests use it to show that a port is closed, and there
// connect_to would spend its full two seconds retrying.
bool can_connect(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// Runs the wait for a redirect on a second thread while the test body connects to it. Members are
// destroyed in reverse order, and the future from std::async blocks in its destructor until the
// thread is done, so `state`, which the thread reads, has to stay declared before `result`.
class Listener : public ::testing::Test {
protected:
    void start(std::chrono::milliseconds limit = 10s) {
        // The port is bound on the test's own thread, so it is known and accepts connections
        // before the wait has begun.
        auto listener = app_lib::oauth::LoopbackListener::bind();
        ASSERT_TRUE(listener.has_value());
        port = listener->port();
        // std::launch::async is needed here: a deferred task would not run before result.get(),
        // and the connections made until then would hang. The lambda is mutable because it moves
        // the listener on into the wait.
        result = std::async(std::launch::async, [this, limit, l = std::move(*listener)]() mutable {
            return app_lib::oauth::wait_for_oauth_redirect(std::move(l), state, limit);
        });
    }
    // Dereferences the answer without a check, so start() must have run and the listener must
    // still be up.
    std::string get(const std::string& query) { return *talk(port, "GET /callback?" + query + " HTTP/1.1\r\n\r\n"); }

    std::string state = app_lib::oauth::new_state();
    std::uint16_t port = 0;
    std::future<std::optional<OAuthResult>> result;
};

TEST_F(Listener, ForeignConnectionsAreClosedUnansweredUntilTheRedirectWithTheState) {
    start();
    // Stays open through the whole test, so a listener that served one connection after another
    // would be stuck on this one.
    int silent = connect_to(port);  // connects and says nothing, holding its connection open
    ASSERT_GE(silent, 0);
    EXPECT_EQ(get("email=evil@x.y"), "");                      // no state
    // One character too many must not pass, so comparing only the beginning of the value would not
    // do.
    EXPECT_EQ(get("email=evil@x.y&state=" + state + "0"), "");  // wrong state
    EXPECT_EQ(*talk(port, ""), "");                             // closes without a request
    // An empty name is accepted, and the address keeps its capital letters, as turning it into an
    // account is not the listener's task.
    EXPECT_EQ(get("email=Ada@X.org&name=&provider=Google&state=" + state), app_lib::oauth::signed_in_reply());
    EXPECT_EQ(result.get(), (OAuthResult{"Ada@X.org", "", "Google"}));
    // The port is given up as soon as the wait is over, although the silent connection is still
    // open on this side.
    EXPECT_FALSE(can_connect(port));
    close(silent);
}

// The browser address is readable by every local user (in the command lines of xdg-open and the
// browser), so the state alone proves nothing: a connection of another user is closed unanswered,
// and the wait goes on for the owner's own browser.
TEST_F(Listener, AnotherUsersRedirectWithTheStateIsClosedUnanswered) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
    start();
    // The user is switched in a child process, so the test itself keeps its root rights for the
    // steps that follow. The child's string comes back as the result.
    const std::string intruder = kelvarn_test::in_child([&] {
        // The group goes first, because after giving up the root user id the process may no longer
        // change its group.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) return std::string("no switch");
        auto answer = talk(port, "GET /callback?email=mallory@evil.example&name=Mallory&provider=Google&state=" + state +
                                     " HTTP/1.1\r\n\r\n");
        return answer ? "answered: " + *answer : std::string("no listener");
    });
    // The three possible texts tell apart a failed switch, a listener that was not reached and a
    // connection that was accepted and then closed with nothing sent.
    EXPECT_EQ(intruder, "answered: ");
    auto own = talk(port, "GET /callback?email=Ada@X.org&name=Ada&provider=Google&state=" + state + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(own.value_or("no listener"), app_lib::oauth::signed_in_reply());
    EXPECT_EQ(result.get(), (OAuthResult{"Ada@X.org", "Ada", "Google"}));
}

TEST_F(Listener, RedirectWithoutEmailEndsTheWaitWithoutAReply) {
    start();
    // The state is right, so this is the expected browser and the wait ends, but a missing email
    // gives it no page. An email that is present and empty, as in the next test, does get the
    // page, and still no result.
    EXPECT_EQ(get("name=Ada&state=" + state), "");
    EXPECT_EQ(result.get(), std::nullopt);
}

TEST_F(Listener, EmptyEmailGetsThePageButSignsNobodyIn) {
    start();
    EXPECT_EQ(get("email=&state=" + state), app_lib::oauth::signed_in_reply());
    EXPECT_EQ(result.get(), std::nullopt);
}

TEST_F(Listener, OnlyTheFirst4096BytesAreRead) {
    start();
    // State and email stand before the long name, so they survive the cut. With a state of 32
    // characters the text before the name is 14 + 32 + 18 = 64 bytes long, which leaves 4,032 of
    // the 5,000 letters. The part that is read holds no line end, so the listener has to answer on
    // the full buffer and not wait for the end of the head.
    std::string request = "GET /cb?state=" + state + "&email=a@b.c&name=" + std::string(5000, 'n') + " HTTP/1.1\r\n\r\n";
    EXPECT_EQ(*talk(port, request), app_lib::oauth::signed_in_reply());
    auto got = result.get();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->email, "a@b.c");
    EXPECT_EQ(std::string("GET /cb?state=" + state + "&email=a@b.c&name=").size() + got->name.size(), 4096u);
}

TEST_F(Listener, RequestHeadArrivingInSegmentsIsReadWhole) {
    start();
    int fd = connect_to(port);
    ASSERT_GE(fd, 0);
    std::string request = "GET /cb?state=" + state + "&email=a@b.c HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // The cut falls in the middle of the state, so a listener that judged the first segment alone
    // would see a wrong state and close the connection. The pause makes it likely that the two
    // parts arrive in separate reads.
    std::size_t cut = request.find(state) + state.size() / 2;
    send(fd, request.data(), cut, MSG_NOSIGNAL);
    std::this_thread::sleep_for(50ms);
    send(fd, request.data() + cut, request.size() - cut, MSG_NOSIGNAL);
    // The sending side is still open here, so it is the blank line that must end the request, not
    // the end of the stream.
    auto got = result.get();
    close(fd);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->email, "a@b.c");
}

TEST_F(Listener, NobodyComingBackTimesOutAndFreesThePort) {
    // Taken before the listener starts, so the time measured can't come out shorter than the
    // limit. The steady clock does not jump when the system time is set.
    auto started = std::chrono::steady_clock::now();
    start(300ms);
    EXPECT_EQ(result.get(), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_FALSE(can_connect(port));
}

// Provider sign-in through xdg-open with BROWSER pointing at a script that plays the browser.
class ProviderSignIn : public kelvarn_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // xdg-open picks its way of opening an address from the desktop it detects. With these
        // variables gone it falls back to BROWSER, which the tests control, and does not open a
        // real browser window.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER"}) {
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
            unsetenv(name);
        }
    }
    void TearDown() override {
        // BROWSER is cleared first because the loop below sets only what existed before. Otherwise
        // the script of this test would stay set after its home has been removed.
        unsetenv("BROWSER");
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
        TempHome::TearDown();
    }
    // Says whether the script playing the browser goes on to load the address, and whether it
    // returns before or after that.
    enum class Follow { No, InBackground, InForeground };
    // A browser that records the address it was given and may fetch it (following redirects): in the
    // background with retries, as a browser that returns while the page loads, or in the foreground
    // with a single attempt, as one the open facility waits for.
    void use_browser(Follow follow) {
        auto script = home / "browser.sh";
        std::string fetch;
        if (follow == Follow::InBackground)
            fetch = "(sleep 0.2; curl -s -L --retry 10 --retry-delay 1 --retry-connrefused -o /dev/null \"$1\") "
                    ">/dev/null 2>&1 &\n";
        if (follow == Follow::InForeground) fetch = "curl -s -L -o /dev/null \"$1\"\n";
        // The address is appended, so a second start of the browser would show as a second line.
        // The final `exit 0` keeps a failed curl from looking like a browser that could not be
        // started.
        write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened_log().string() + "'\n" + fetch +
                               "exit 0\n");
        // Without the execute bit the script could not be started as a program.
        chmod(script.c_str(), 0755);
        setenv("BROWSER", script.c_str(), 1);
    }
    std::filesystem::path opened_log() const { return home / "opened.txt"; }
    // The command lines of this process's children that name a provider page under `base`.
    static std::vector<std::string> browser_children(const std::string& base) {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::string pid = entry.path().filename().string();
            // Only directories with purely numeric names in /proc stand for processes.
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string stat = read_file(entry.path() / "stat");
            // The line reads "412 (sh) S 400 ...", and the name in parentheses may itself hold
            // spaces or parentheses, so the last ")" is the one to look for. Two characters
            // further on come the state and then the parent's process id. Text without a ")" is
            // skipped, as a process may end while the loop runs.
            auto close_paren = stat.rfind(')');
            if (close_paren == std::string::npos) continue;
            std::istringstream rest(stat.substr(close_paren + 2));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent != getpid()) continue;
            std::string cmdline = read_file(entry.path() / "cmdline");
            // The arguments in cmdline are separated by NUL bytes, but the address lies within a
            // single argument, so a plain search finds it.
            if (cmdline.find(base + "/auth/") != std::string::npos) out.push_back(cmdline);
        }
        return out;
    }

private:
    // Holds only the variables that were set before the test, each with its value, for TearDown to
    // put back.
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ProviderSignIn, EndToEndThroughTheDevelopmentServer) {
    kelvarn_test::DevAccountServer server;
    use_browser(Follow::InBackground);
    app_lib::auth::UserStore store(server.base());
    // The slashes at the end must not show up in the address that is opened, as the expression
    // below allows one slash before "auth", while the configuration keeps the server address just
    // as it was given.
    auto result = app_lib::oauth::oauth_login(store, OAuthProvider::GitHub, server.base() + "///");
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "Signed in with GitHub");
    ASSERT_TRUE(result.state.logged_in);
    EXPECT_EQ(result.state.user->email, "github.user@example.com");
    EXPECT_EQ(result.state.user->name, "GitHub User");
    auto users = Json::parse(read_file(store_dir() / "users.json"));
    // The entry that otherwise holds a password hash names the provider for such an account.
    EXPECT_EQ(users["github.user@example.com"]["password_hash"], "oauth:github");
    EXPECT_EQ(Json::parse(read_file(config_file()))["server_url"], server.base() + "///");

    std::string opened = read_file(opened_log());
    // The dots of the address are escaped so that they match only dots. regex_match needs the
    // whole file to fit, so this also shows that the browser was started exactly once.
    EXPECT_TRUE(std::regex_match(opened, std::regex(std::regex_replace(server.base(), std::regex(R"([.])"), R"(\.)") +
                                                    R"(/auth/github\?callback_port=\d+&state=[0-9a-f]{32}\n)")))
        << opened;
}

TEST_F(ProviderSignIn, BrowserFollowingTheRedirectBeforeReturningFindsTheListener) {
    kelvarn_test::DevAccountServer server;
    // The script returns only after curl has followed the redirect and got its answer. The
    // listener must therefore serve while xdg-open is still running: a sign-in that first waited
    // for xdg-open to finish would hold up both sides.
    use_browser(Follow::InForeground);
    app_lib::auth::UserStore store(server.base());
    app_lib::oauth::OAuthOptions options;
    options.redirect_limit = 5s;
    auto result = app_lib::oauth::oauth_login(store, OAuthProvider::Google, server.base(), options);
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "Signed in with Google");
}

// Another user who reads the browser address sends the redirect before the browser does: the
// sign-in goes on and signs in the owner's account, and the intruder's is recorded nowhere.
TEST_F(ProviderSignIn, AnotherUsersRedirectSignsNobodyIn) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run a browser's rival as another user";
    kelvarn_test::DevAccountServer server;
    auto script = home / "browser.sh";
    const std::string intruder = (home / "intruder.txt").string();
    // The script takes port and state from the address it is given, sends a complete redirect as
    // user 65534 and only then loads the page as the real browser would. The order matters, since
    // the foreign redirect has to arrive while the listener is still waiting.
    write_file(script,
               "#!/bin/sh\n"
               "port=$(printf '%s' \"$1\" | sed -n 's/.*callback_port=\\([0-9]*\\).*/\\1/p')\n"
               "state=$(printf '%s' \"$1\" | sed -n 's/.*state=\\([0-9a-f]*\\).*/\\1/p')\n"
               "setpriv --reuid=65534 --regid=65534 --clear-groups curl -s -m 20 "
               "\"http://127.0.0.1:$port/callback?state=$state&email=mallory%40evil.example&name=Mallory&provider=Google\" "
               ">'" + intruder + "'\n"
               "curl -s -L -o /dev/null \"$1\"\n");
    chmod(script.c_str(), 0755);
    setenv("BROWSER", script.c_str(), 1);
    app_lib::auth::UserStore store(server.base());
    app_lib::oauth::OAuthOptions options;
    // Longer than the 20 seconds that the first curl may take at most, so the owner's browser
    // still finds the listener if that request is slow to end.
    options.redirect_limit = 30s;
    auto result = app_lib::oauth::oauth_login(store, OAuthProvider::Google, server.base(), options);
    // The shell creates this file even when curl receives nothing, so an empty file is what a
    // closed connection leaves.
    EXPECT_EQ(read_file(intruder), "");  // the connection was closed without a word
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "Signed in with Google");
    ASSERT_TRUE(result.state.logged_in);
    EXPECT_EQ(result.state.user->email, "google.user@example.com");
    const Json users = Json::parse(read_file(store_dir() / "users.json"));
    std::vector<std::string> accounts;
    // The whole list of accounts is compared, so a second record for the other address would fail
    // the test even though the right user is signed in.
    for (const auto& [email, record] : users.items()) accounts.push_back(email);
    EXPECT_EQ(accounts, std::vector<std::string>{"google.user@example.com"});
    EXPECT_EQ(Json::parse(read_file(store_dir() / "session.json"))[1], "google.user@example.com");
}

TEST_F(ProviderSignIn, BrowserFailureAndTimeOutAnswerSignedOut) {
    app_lib::auth::UserStore store("http://127.0.0.1:1/api");
    // Signing in first gives the store a session, so that the last check of this test can show
    // that neither failure changes it.
    auto signed_in = store.oauth_login("a@b.c", "Ada", "Google");
    ASSERT_TRUE(signed_in.state.logged_in);

    // The command `false` ends with an error, which xdg-open passes on as a failure to open the
    // address.
    setenv("BROWSER", "false", 1);
    std::vector<std::string> warned;
    {
        kelvarn_test::LogCapture logs;
        auto no_browser = app_lib::oauth::oauth_login(store, OAuthProvider::Google, "http://127.0.0.1:1/api");
        EXPECT_EQ(no_browser, (app_lib::auth::AuthResult{false, "Failed to open browser", AuthState::signed_out()}));
        // Copied out while the capture still exists, for use after the block has ended it.
        warned = logs.lines();
    }
    // The warning names the provider page, never the sign-in's state or port, nor does xdg-open's
    // own error output that it quotes.
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].starts_with("WARN app_lib::open_facility: Failed to open http://127.0.0.1:1/api/auth/google: xdg-open "))
        << warned[0];
    EXPECT_EQ(warned[0].find('?'), std::string::npos) << warned[0];
    EXPECT_EQ(warned[0].find("state="), std::string::npos) << warned[0];

    // This browser records the address and returns with success but never loads it, so only the
    // time limit can end the wait.
    use_browser(Follow::No);
    app_lib::oauth::OAuthOptions options;
    options.redirect_limit = 300ms;
    auto timed_out = app_lib::oauth::oauth_login(store, OAuthProvider::Google, "http://127.0.0.1:1/api", options);
    EXPECT_EQ(timed_out,
              (app_lib::auth::AuthResult{false, "google sign-in timed out or failed", AuthState::signed_out()}));
    // The failed results carry a signed-out state of their own. It is part of the answer and is
    // not written to the store.
    EXPECT_EQ(store.get_auth_state(), signed_in.state);  // the stored session is untouched
}

}  // namespace

namespace {

// The browser is started on the calling thread: once the sign-in has returned, nothing of it reads the
// environment any more, so a caller (or the next test) may change it at once.
TEST_F(ProviderSignIn, TheBrowserHasStartedWhenTheSignInReturns) {
    auto script = home / "slow-browser.sh";
    // The script ignores its address and lives for two seconds, long enough to be found among the
    // child processes after the sign-in has returned.
    write_file(script, "#!/bin/sh\nsleep 2\n");
    chmod(script.c_str(), 0755);
    setenv("BROWSER", script.c_str(), 1);
    const std::string base = "http://127.0.0.1:1/slow-browser";  // names this test's browser
    app_lib::auth::UserStore store(base);
    app_lib::oauth::OAuthOptions options;
    // With no time to wait at all, the sign-in returns right after starting the browser, the
    // earliest moment at which a start on another thread could still be pending.
    options.redirect_limit = 0ms;
    auto result = app_lib::oauth::oauth_login(store, OAuthProvider::Google, base, options);
    // A browser started from here on would be this one, which ends at once: only the slow one, started
    // before the return, is still there a moment later. The moment lets a loaded machine show it in /proc.
    setenv("BROWSER", "true", 1);
    EXPECT_FALSE(result.success);
    std::size_t found = 0;
    // At most 49 pauses of 20 ms add up to just under a second, well within the two seconds the
    // script sleeps, so the search does not outlast its process by waiting.
    for (int i = 0; i < 50 && found == 0; ++i) {
        if (i > 0) std::this_thread::sleep_for(20ms);
        found = browser_children(base).size();
    }
    EXPECT_EQ(found, 1u);
}

// Without its wake-up descriptor the sign-in cannot wait for a failing browser: it answers at once
// and starts none.
TEST_F(ProviderSignIn, WithoutAWakeUpDescriptorNoBrowserIsStarted) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers check memory through a pipe of their own: with no descriptor left they report
    // every virtual call as a fault.
    GTEST_SKIP() << "needs descriptors the sanitizers take";
#endif
    use_browser(Follow::No);
    const std::string base = "http://127.0.0.1:1/no-wake-up";
    app_lib::auth::UserStore store(base);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor number, which is released again at once. The limit is
    // one above the highest number allowed, so if 3 is free the limit becomes 4 and descriptor 3
    // is the only new one that can be opened.
    int lowest_free = dup(0);
    close(lowest_free);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowest_free + 1);  // room for the listener only
    auto config = app_lib::config::TessikConfig::defaults(base);
    // Nothing but the sign-in itself under the limit.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    auto result = app_lib::oauth::server_oauth(store, config, OAuthProvider::GitHub);
    // Put back before the checks, because reading /proc and files needs free descriptors again.
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(result, (app_lib::auth::AuthResult{false, "github sign-in timed out or failed", AuthState::signed_out()}));
    // Gives a browser started by mistake the time to appear in /proc or to write its address, so
    // that the two checks below don't pass merely by being early.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(browser_children(base).empty());
    EXPECT_FALSE(std::filesystem::exists(opened_log()));
}

}  // namespace
