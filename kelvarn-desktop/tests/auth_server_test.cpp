/*
 * Runs account sign-up and sign-in against real local HTTP servers and checks the returned
 * message, the signed-in state and the files left on disk. The development server keeps accounts
 * and applies the password rule, while a canned server gives one fixed reply and records the
 * requests it received. Tests build a UserStore on a server's base address and call it directly or
 * through the auth commands. The fixture supplies a temporary home, whose JSON files are read back
 * to see what was stored.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <fmt/format.h>

#include "auth/commands.hpp"
#include "auth/user_store.hpp"
#include "support/canned_server.hpp"
#include "support/dev_server.hpp"
#include "support/temp_home.hpp"

namespace {

using app_lib::auth::AuthState;
using app_lib::auth::UserStore;
using app_lib::json::Json;
using kelvarn_test::CannedServer;
using kelvarn_test::read_file;

// Both readers parse the file anew on each call, so they show what is on disk at that moment and
// not what a UserStore holds in memory.
class AccountServerTest : public kelvarn_test::TempHome {
protected:
    Json users() const { return Json::parse(read_file(store_dir() / "users.json")); }
    Json session() const { return Json::parse(read_file(store_dir() / "session.json")); }
};

TEST_F(AccountServerTest, SignUpThenSignInAgainstTheDevelopmentServer) {
    kelvarn_test::DevAccountServer server;
    {
        UserStore store(server.base() + "//");  // trailing slashes make no difference
        // The email is trimmed and put in lower case, while name and company are only trimmed; the
        // expectations below show the cleaned forms.
        auto created = app_lib::auth::signup(store, "  Ada@Example.COM ", "correct horse", "  Ada  ", " Acme ");
        EXPECT_TRUE(created.success) << created.message;
        EXPECT_EQ(created.message, "Account created successfully");
        // Must stop the test on failure, because the lines below dereference the user and the
        // session token.
        ASSERT_TRUE(created.state.logged_in);
        EXPECT_EQ(created.state.user->email, "ada@example.com");
        EXPECT_EQ(created.state.user->name, "Ada");
        EXPECT_EQ(created.state.user->company, "Acme");
        // The session file is an array of two: the token first, then the email that leads to the
        // user record.
        EXPECT_EQ(session(), Json::array({*created.state.session_token, "ada@example.com"}));
        EXPECT_EQ(users()["ada@example.com"]["password_hash"], "");  // the password is never kept here

        auto again = app_lib::auth::signup(store, "ada@example.com", "another pw", "Ada", std::nullopt);
        EXPECT_FALSE(again.success);
        EXPECT_EQ(again.message, "An account with this email already exists");
        // A refused sign-up still reports the current state, so the user signed in by the first
        // call stays signed in.
        EXPECT_EQ(again.state, created.state);
    }
    // Wipes the local records while the server keeps running, so the new store can learn about the
    // account from the server alone.
    std::filesystem::remove_all(store_dir());
    UserStore fresh(server.base());
    auto refused = app_lib::auth::login(fresh, "ada@example.com", "wrong password");
    EXPECT_EQ(refused.message, "Invalid email or password");
    EXPECT_EQ(refused.state, AuthState::signed_out());
    // This check has to come before the successful sign-in below, which stores the account.
    EXPECT_FALSE(std::filesystem::exists(store_dir() / "users.json"));

    auto in = app_lib::auth::login(fresh, " ADA@example.com", "correct horse");
    EXPECT_TRUE(in.success);
    EXPECT_EQ(in.message, "Logged in successfully");
    EXPECT_EQ(in.state.user->name, "Ada");
    // The company given at sign-up was in the local record that was wiped, and signing in does not
    // bring it back.
    EXPECT_EQ(in.state.user->company, std::nullopt);

    // A failed sign-in leaves the signed-in user signed in.
    auto other = app_lib::auth::login(fresh, "eve@example.com", "whatever1");
    EXPECT_EQ(other.message, "Invalid email or password");
    EXPECT_EQ(other.state, in.state);
}

// The development server takes every password the sign-up page lets through (6 UTF-16 code units).
TEST_F(AccountServerTest, DevelopmentServerFollowsThePagesPasswordRule) {
    kelvarn_test::DevAccountServer server;
    UserStore store(server.base());
    struct Case {
        const char* password;
        bool accepted;
    };
    int n = 0;
    // The cases separate code units from bytes and characters. Three emoji are 3 characters but 2
    // units each, so 6 units pass; five "ä" are 10 bytes in UTF-8 but 5 units, so they are
    // refused.
    for (auto [password, accepted] : {Case{"123456", true}, Case{"12345", false}, Case{"\U0001F600\U0001F600\U0001F600", true},
                                      Case{"\u00e4\u00e4\u00e4\u00e4\u00e4", false}}) {
        // A new address for each case keeps a refusal for an existing account from being mistaken
        // for the password rule.
        auto email = fmt::format("user{}@example.com", n++);
        auto result = app_lib::auth::signup(store, email, password, "User", std::nullopt);
        EXPECT_EQ(result.success, accepted) << password << ": " << result.message;
        if (!accepted) {
            EXPECT_EQ(result.message, "Password must be at least 6 characters");
        }
    }
}

TEST_F(AccountServerTest, UnreachableAndUnreadableServers) {
    kelvarn_test::DevAccountServer server;
    // Nothing is expected to listen on port 1, so the connection itself fails and the message
    // names the full request address.
    UserStore unreachable("http://127.0.0.1:1/api");
    auto down = app_lib::auth::login(unreachable, "a@b.c", "pw");
    EXPECT_FALSE(down.success);
    EXPECT_EQ(down.message, "Cannot reach server: error sending request for url (http://127.0.0.1:1/api/auth/login)");
    EXPECT_EQ(down.state, AuthState::signed_out());

    // A server that takes the request and closes without a word is not one that cannot be reached.
    CannedServer mute("");
    UserStore unanswered(mute.url("/api"));
    EXPECT_EQ(app_lib::auth::login(unanswered, "a@b.c", "pw").message,
              "Server did not answer: error sending request for url (" + mute.url("/api/auth/login") + ")");

    UserStore wrong_base(server.origin());  // answers 404 with an HTML page
    // The 404 status is not what gets reported: the body is read as a reply whatever the status,
    // and HTML does not decode.
    auto html = app_lib::auth::signup(wrong_base, "a@b.c", "password1", "A", std::nullopt);
    EXPECT_EQ(html.message, "Invalid server response: error decoding response body");

    // The request cannot even be built from this text, so no connection is tried and the message
    // has no address in it.
    UserStore not_a_url("not a url");
    EXPECT_EQ(app_lib::auth::login(not_a_url, "a@b.c", "pw").message, "Cannot reach server: builder error");
}

// A redirect of a sign-in or sign-up is told to the user; the password goes nowhere else, and the
// other place's verdict decides nothing.
TEST_F(AccountServerTest, RedirectedRequestsAreAnAnswerAndGoNowhereElse) {
    // This server would accept the sign-in, so following the redirect would show up as a success
    // and as a recorded request.
    CannedServer elsewhere(CannedServer::response(200, R"({"success":true,"message":"welcome"})"));
    // A 307 asks the client to repeat the same method and body at the new address, which here
    // would send the password along.
    CannedServer redirecting("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + elsewhere.url("/api/auth/login") +
                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    UserStore store(redirecting.url("/api"));
    auto in = app_lib::auth::login(store, "victim@x.example", "hunter22secret");
    // Comparing the whole result also covers the success flag and the signed-out state, not just
    // the message.
    EXPECT_EQ(in, (app_lib::auth::AuthResult{false,
                                             "Server redirected the request: error following redirect for url (" +
                                                 redirecting.url("/api/auth/login") + ")",
                                             AuthState::signed_out()}));
    auto up = app_lib::auth::signup(store, "victim@x.example", "hunter22secret", "Victim", std::nullopt);
    EXPECT_EQ(up.message, "Server redirected the request: error following redirect for url (" +
                              redirecting.url("/api/auth/signup") + ")");
    // One request for the sign-in and one for the sign-up, with no retry.
    EXPECT_EQ(redirecting.requests().size(), 2u);
    EXPECT_EQ(elsewhere.requests().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(store_dir() / "users.json"));
}

// Sends one raw request to 127.0.0.1:port and returns what arrives within two seconds.
std::string raw_exchange(std::uint16_t port, const std::string& request) {
    // A plain socket lets the test send a Content-Length that does not fit the body, instead of
    // one worked out by an HTTP client.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{2, 0};
    // The limit holds for each recv call, so a server that keeps the connection open without
    // sending ends the loop below after two seconds.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // With MSG_NOSIGNAL, a peer that has already closed causes an error return; a SIGPIPE
        // would end the whole test program.
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buf[4096];
        // recv returns 0 when the peer closes and -1 on a timeout or error; either one ends the
        // loop, and what came before is kept. A failed connect leaves the answer empty, which the
        // caller's checks then report.
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

TEST_F(AccountServerTest, DevelopmentServerRefusesABadContentLength) {
    kelvarn_test::DevAccountServer server;
    // The last colon is the one before the port; the first belongs to the scheme. An origin ending
    // in ":8080" gives 8080.
    auto port = static_cast<std::uint16_t>(std::stoi(server.origin().substr(server.origin().rfind(':') + 1)));
    // The three values fail in different ways: no digits, a negative number, and digits followed
    // by other text, which a parser that stops at the first non-digit would read as 1.
    for (std::string length : {"abc", "-5", "1x"}) {
        std::string answer = raw_exchange(port, "POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: " + length +
                                                "\r\n\r\n{\"email\":\"a@b.c\",\"password\":\"pw\"}");
        EXPECT_TRUE(answer.starts_with("HTTP/1.0 400 ")) << length << ": " << answer;
        EXPECT_TRUE(answer.ends_with(R"({"success": false, "message": "Malformed request"})")) << length << ": " << answer;
    }
}

// One canned reply and what must come of it. An empty stored_email marks a case that has to be
// refused, and the test uses it to choose which checks to run.
struct ReplyCase {
    const char* name;
    bool signup;
    int status;
    std::string reply;
    std::string message;
    std::string stored_email;  // empty when nothing may be stored
    std::string stored_name;
    // GoogleTest finds this function by its name and prints the case name in its output, where it
    // would otherwise dump the raw bytes of the struct.
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already brings the GoogleTest base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ServerReplyCases : public AccountServerTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ServerReplyCases, TheReplyBodyDecides) {
    const ReplyCase& c = GetParam();
    CannedServer server(CannedServer::response(c.status, c.reply));
    UserStore store(server.url("/api"));
    auto result = c.signup ? store.signup(" New@Example.com ", " pw ", "  Typed Name ", "  ")
                           : store.login(" New@Example.com ", " pw ");
    EXPECT_EQ(result.message, c.message);
    if (c.stored_email.empty()) {
        EXPECT_FALSE(result.success);
        EXPECT_FALSE(std::filesystem::exists(store_dir() / "users.json"));
        // A refused case has no signed-in user, so the checks below, which dereference it, must
        // not run.
        return;
    }
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.state.user->email, c.stored_email);
    EXPECT_EQ(result.state.user->name, c.stored_name);
    EXPECT_EQ(result.state.user->company, std::nullopt);
    EXPECT_EQ(session()[1], c.stored_email);
}

// The success flag in the body decides, not the status: true with 500 signs in, and false with 401
// shows the server's own message. An email in the reply is kept exactly as sent, trailing space
// included. A null name falls back to the typed one, but an empty name is taken as it is. A reply
// without a message, with success as text or given twice, with a byte order mark or with trailing
// text is refused as undecodable. The case names become part of the test names, so they hold
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Replies, ServerReplyCases,
    ::testing::Values(
        ReplyCase{"LoginWithoutEmailOrName", false, 200, R"({"success":true,"message":"hi"})",
                  "Logged in successfully", "new@example.com", ""},
        ReplyCase{"EmailAsTheServerHoldsIt", false, 200, R"({"success":true,"message":"","email":"New@EXAMPLE.com ","name":"N","extra":[1]})",
                  "Logged in successfully", "New@EXAMPLE.com ", "N"},
        ReplyCase{"SignupNameAbsent", true, 200, R"({"success":true,"message":"","name":null})",
                  "Account created successfully", "new@example.com", "Typed Name"},
        ReplyCase{"SignupNameEmpty", true, 200, R"({"success":true,"message":"","name":""})",
                  "Account created successfully", "new@example.com", ""},
        ReplyCase{"RefusedWith401", false, 401, R"({"success":false,"message":"Account locked"})", "Account locked", "", ""},
        ReplyCase{"SuccessWith500", false, 500, R"({"success":true,"message":"x"})", "Logged in successfully",
                  "new@example.com", ""},
        ReplyCase{"NoMessage", false, 200, R"({"success":true})", "Invalid server response: error decoding response body", "", ""},
        ReplyCase{"SuccessAsText", false, 200, R"({"success":"true","message":"x"})",
                  "Invalid server response: error decoding response body", "", ""},
        ReplyCase{"SuccessTwice", false, 200, R"({"success":false,"success":true,"message":"x"})",
                  "Invalid server response: error decoding response body", "", ""},
        ReplyCase{"ByteOrderMark", false, 200, "\xEF\xBB\xBF{\"success\":true,\"message\":\"x\"}",
                  "Invalid server response: error decoding response body", "", ""},
        ReplyCase{"TrailingText", false, 200, R"({"success":true,"message":"x"} more)",
                  "Invalid server response: error decoding response body", "", ""},
        ReplyCase{"HtmlError", true, 500, "<html>oops</html>", "Invalid server response: error decoding response body", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountServerTest, OversizedReplyIsABodyError) {
    // The padding alone is 1 << 20 = 1048576 bytes, so the reply is a little over 1 MiB. It is
    // otherwise a valid success reply, which leaves its size as the reason for the failure.
    std::string padded = R"({"success":true,"message":"x","pad":")" + std::string(1 << 20, ' ') + "\"}";
    CannedServer server(CannedServer::response(200, padded));
    UserStore store(server.url("/api"));
    auto result = store.login("a@b.c", "pw");
    // A body that cannot be taken in full gives a message with the address, unlike the decoding
    // error, which has none.
    EXPECT_EQ(result.message, "Invalid server response: request or response body error for url (" +
                                  server.url("/api/auth/login") + ")");
    EXPECT_FALSE(std::filesystem::exists(store_dir() / "users.json"));
}

TEST_F(AccountServerTest, RequestBodiesAreNormalisedAndKeyOrdered) {
    CannedServer server(CannedServer::response(200, R"({"success":false,"message":"no"})"));
    UserStore store(server.url("/api/"));
    // The second sign-up differs by having a company. Together they show that a blank company is
    // left out of the body and that a real one is sent trimmed.
    store.signup(" Ada@Example.COM ", " secret ", "  Ada ", "  ");
    store.signup("b@c.d", "pw", "B", " Acme ");
    store.login("\u00c4@X.org", " pw ");
    auto requests = server.requests();
    // Must stop the test if a request is missing, since the three entries are indexed below.
    ASSERT_EQ(requests.size(), 3u);
    // The body starts after the blank line that ends the headers; 4 is the length of "\r\n\r\n".
    auto body = [](const std::string& r) { return r.substr(r.find("\r\n\r\n") + 4); };
    EXPECT_TRUE(requests[0].starts_with("POST /api/auth/signup HTTP/1.1"));
    // The keys come in alphabetical order, and the password keeps its spaces while the other
    // fields are trimmed.
    EXPECT_EQ(body(requests[0]), R"({"email":"ada@example.com","name":"Ada","password":" secret "})");
    EXPECT_EQ(body(requests[1]), R"({"company":"Acme","email":"b@c.d","name":"B","password":"pw"})");
    EXPECT_TRUE(requests[2].starts_with("POST /api/auth/login HTTP/1.1"));
    EXPECT_EQ(body(requests[2]), "{\"email\":\"\u00e4@x.org\",\"password\":\" pw \"}");
}

TEST_F(AccountServerTest, SignInAgainKeepsTheLocalRecordAndMakesANewToken) {
    // The reply brings a new name but no company, so a company still present after the sign-in can
    // only come from the local record.
    CannedServer server(CannedServer::response(200, R"({"success":true,"message":"","name":"Renamed"})"));
    UserStore store(server.url("/api"));
    EXPECT_TRUE(store.cache_user("ada@example.com", "Ada", "Acme"));
    // Gives a first session whose id, creation time and token the later sign-in is compared with.
    auto before = store.oauth_login("ada@example.com", "", "");
    auto after = store.login("ada@example.com", "pw");
    // The id, company and creation time stay with the existing record; the name follows the reply,
    // and the token is replaced.
    EXPECT_EQ(after.state.user->id, before.state.user->id);
    EXPECT_EQ(after.state.user->company, "Acme");
    EXPECT_EQ(after.state.user->created_at, before.state.user->created_at);
    EXPECT_EQ(after.state.user->name, "Renamed");
    EXPECT_NE(after.state.session_token, before.state.session_token);
}

// The server's verdict stands when this computer cannot keep the account or the session (here a
// file that is a loop of links); the message says what that means for the user.
TEST_F(AccountServerTest, AcceptedSignInThatCannotBeKeptSaysSo) {
    CannedServer server(CannedServer::response(200, R"({"success":true,"message":"ok"})"));
    const std::string not_kept =
        ". The account could not be kept on this computer, so you will need to sign in again the next time "
        "Kelvarn starts";
    std::filesystem::create_directories(store_dir());
    // Each pass blocks one of the two files and leaves the other usable, so a failure to keep
    // either the account or the session must lead to the same notice.
    for (const char* looped : {"users.json", "session.json"}) {
        // Clears what the pass before left behind. Removing a link removes the link itself and
        // does not follow it, and create_symlink would throw if the name were still taken.
        for (const char* file : {"users.json", "session.json"}) std::filesystem::remove(store_dir() / file);
        // The target is the link's own name, resolved in the same directory, so opening the file
        // runs in a circle and fails.
        std::filesystem::create_symlink(looped, store_dir() / looped);
        UserStore store(server.url("/api"));
        auto created = app_lib::auth::signup(store, "ada@example.com", "pw", "Ada", std::nullopt);
        EXPECT_TRUE(created.success);
        EXPECT_EQ(created.message, "Account created successfully" + not_kept) << looped;
        EXPECT_TRUE(created.state.logged_in);
        auto in = app_lib::auth::login(store, "ada@example.com", "pw");
        EXPECT_TRUE(in.success);
        EXPECT_EQ(in.message, "Logged in successfully" + not_kept) << looped;
        // The reply carries no name, so "Ada" is remembered from the sign-up; in the pass where
        // users.json cannot be read, it has to come from the store's memory.
        EXPECT_EQ(in.state.user->name, "Ada");
        // The link is still there with its old target, so the failed save did not put a regular
        // file in its place.
        EXPECT_EQ(std::filesystem::read_symlink(store_dir() / looped), looped);
    }
}

}  // namespace
