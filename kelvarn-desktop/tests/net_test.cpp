/*
 * Runs the HTTP client against a small local server that gives a fixed reply and keeps the
 * requests it received, so a test can check both the bytes sent and what the client makes of the
 * answer. Failures come back as values, and their description is mostly compared as a whole, since
 * its wording tells the kinds apart and names the address. The time limit and the body bound are
 * set per call through the options.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <fmt/format.h>

#include "net/http_client.hpp"
#include "support/canned_server.hpp"

namespace {

using app_lib::net::ErrorKind;
using kelvarn_test::CannedServer;

TEST(HttpClient, PostSendsJsonContentTypeAndNoUserAgentAndIgnoresTheStatus) {
    // A reply with status 500 still counts as a success of the transport: the caller gets status
    // and body and has to judge them itself.
    CannedServer server(CannedServer::response(500, R"({"ok":1})"));
    auto reply = app_lib::net::post_json(server.url("/api/auth/login"), R"({"email":"a@b.c"})");
    ASSERT_TRUE(reply.has_value()) << reply.error().describe();
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->body, R"({"ok":1})");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& r = requests[0];
    EXPECT_TRUE(r.starts_with("POST /api/auth/login HTTP/1.1\r\n")) << r;
    EXPECT_NE(r.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << r;
    EXPECT_EQ(r.find("User-Agent"), std::string::npos) << r;
    // An Expect header would have the client wait for an interim reply before it sends the body.
    EXPECT_EQ(r.find("Expect:"), std::string::npos) << r;
    // The body must follow the blank line directly and end the request, with nothing added after
    // it.
    EXPECT_TRUE(r.ends_with("\r\n\r\n{\"email\":\"a@b.c\"}")) << r;
}

TEST(HttpClient, GetSendsOnlyTheDefaultAcceptHeader) {
    CannedServer server(CannedServer::response(200, "{}"));
    ASSERT_TRUE(app_lib::net::get(server.url("/version.json")).has_value());
    // With no request recorded, at(0) throws and fails the test, where an index would read past
    // the end.
    const std::string r = server.requests().at(0);
    EXPECT_TRUE(r.starts_with("GET /version.json HTTP/1.1\r\n")) << r;
    EXPECT_NE(r.find("\r\nAccept: */*\r\n"), std::string::npos) << r;
    EXPECT_EQ(r.find("User-Agent"), std::string::npos) << r;
}

TEST(HttpClient, ErrorDescriptionsNameTheKindAndTheAddress) {
    // The test counts on nothing listening on port 1 of the loopback address, so the connection
    // fails at once and `unanswered` stays false.
    std::string unreachable = "http://127.0.0.1:1/api/auth/login";
    auto refused = app_lib::net::get(unreachable);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().describe(), "error sending request for url (" + unreachable + ")");
    EXPECT_FALSE(refused.error().unanswered);

    // Text that is no address fails before a request exists, which is why this description carries
    // no address.
    auto bad = app_lib::net::get("not a url");
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().describe(), "builder error");

    // A file address is turned down while the request is built, so the client cannot be used to
    // read local files.
    auto scheme = app_lib::net::get("file:///etc/passwd");
    ASSERT_FALSE(scheme.has_value());
    EXPECT_EQ(scheme.error().kind, ErrorKind::Builder);

    EXPECT_EQ(app_lib::net::decode_error().describe(), "error decoding response body");
}

// A server that takes the request and falls silent, before its reply or within it, runs into the time
// limit as a sending error, told apart from a server that cannot be reached.
TEST(HttpClient, SilentServerRunsIntoTheTimeLimitAsASendingError) {
    // The second reply announces 20 bytes and sends only the 10 of `{"success"`, so the client
    // already has a status and part of a body when the server falls silent.
    for (const std::string said : {"", "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n{\"success\""}) {
        CannedServer silent(said, /*stall=*/true);
        app_lib::net::Options options;
        // The limit has to cover the whole exchange, the body included, or the second case would
        // not end by it.
        options.time_limit = std::chrono::milliseconds(300);
        auto reply = app_lib::net::post_json(silent.url("/api/auth/login"), "{}", options);
        ASSERT_FALSE(reply.has_value()) << said;
        EXPECT_EQ(reply.error().describe(), "error sending request for url (" + silent.url("/api/auth/login") + ")") << said;
        EXPECT_TRUE(reply.error().unanswered) << said;
    }
}

TEST(HttpClient, BodyBeyondTheBoundIsABodyError) {
    CannedServer server(CannedServer::response(200, std::string(2000, 'x')));
    app_lib::net::Options options;
    // 2,000 bytes against a bound of 1,000 fail, and the same body passes below with a bound of
    // 2,000, so the bound itself is still allowed.
    options.max_body = 1000;
    auto reply = app_lib::net::get(server.url("/version.json"), options);
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().describe(), "request or response body error for url (" + server.url("/version.json") + ")");
    options.max_body = 2000;
    EXPECT_TRUE(app_lib::net::get(server.url("/version.json"), options).has_value());
}

// Each reply closes its connection, as it says, so every redirect is one request on a fresh one.
TEST(HttpClient, EndlessRedirectsOfAGetStopAfterFive) {
    // The relative Location leads back to the same server each time. The error names the address
    // first asked for, not /again.
    CannedServer redirecting("HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    auto reply = app_lib::net::get(redirecting.url("/version.json"));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().describe(), "error following redirect for url (" + redirecting.url("/version.json") + ")");
    // The sixth reply is a redirect too, and that one is no longer followed.
    EXPECT_EQ(redirecting.requests().size(), 6u);  // the request and five redirects
}

// The body of a POST (a password) goes to the address it was given and nowhere else: a redirect is
// the answer, whatever its code, and the place it names hears nothing.
TEST(HttpClient, PostFollowsNoRedirect) {
    CannedServer elsewhere(CannedServer::response(200, R"({"success":true,"message":"x"})"));
    // By the HTTP standard a client may turn a POST into a GET on 301 and 302 and does so on 303,
    // while 307 and 308 ask for the same method and body again. The client must stop at each of
    // them.
    for (int status : {301, 302, 303, 307, 308}) {
        CannedServer redirecting(fmt::format("HTTP/1.1 {} Moved\r\nLocation: {}\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                                             status, elsewhere.url("/api/auth/login")));
        auto reply = app_lib::net::post_json(redirecting.url("/api/auth/login"), R"({"password":"hunter22secret"})");
        ASSERT_FALSE(reply.has_value()) << status;
        EXPECT_EQ(reply.error().describe(), "error following redirect for url (" + redirecting.url("/api/auth/login") + ")")
            << status;
        EXPECT_EQ(redirecting.requests().size(), 1u) << status;
    }
    // This server outlives the loop, so its count covers all five codes together.
    EXPECT_EQ(elsewhere.requests().size(), 0u);
}

// Redirects lead only to http or https.
TEST(HttpClient, GetRedirectToAnotherSchemeIsARedirectError) {
    // The scheme is checked at each hop and not just for the first address, so the error is of the
    // redirect kind and not the builder kind.
    CannedServer redirecting("HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1:1/version.json\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    auto reply = app_lib::net::get(redirecting.url("/version.json"));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().describe(), "error following redirect for url (" + redirecting.url("/version.json") + ")");
}

}  // namespace
