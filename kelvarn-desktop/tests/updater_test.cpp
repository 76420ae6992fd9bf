/*
 * Checks version comparison, the reading of update manifests and the handling of failed requests.
 * Most tests point check_for_update at a local server, then compare the returned record and the
 * captured log lines. Failed checks are expected to return the same neutral record as no_update(),
 * so the log text is what tells one failure from another. The expectations take 0.2.0 as the
 * running version and must change along with it. The redirect test runs its check in a child
 * process, because it swaps the system's certificate bundle.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "support/canned_server.hpp"
#include "support/dev_server.hpp"
#include "support/in_child.hpp"
#include "support/log_capture.hpp"
#include "updater/updater.hpp"

namespace {

using app_lib::updater::is_newer;
using app_lib::updater::UpdateCheck;
using kelvarn_test::CannedServer;
using kelvarn_test::LogCapture;

// Starts the record for a reply that arrived but could not be used; a request that got no usable
// answer is logged as "Failed to check for updates" instead.
const std::string kParseFailed = "WARN app_lib::updater: Failed to parse version info: ";

// The results fit a rule that splits at dots, drops each part that is not an unsigned 32-bit
// number, and compares the first three that remain, with zero for missing ones. So "0.2.1-rc1"
// becomes 0.2.0 and is not newer, "v1.0.0" becomes 0.0.0, yet "v0.3.0" becomes 3.0.0 and is newer.
TEST(IsNewer, AgainstTheCurrentVersion) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0.2.0", false},     {"0.2.1", true},       {"0.10.0", true},         {"0.3", true},
        {"0.1.99", false},    {"0.2.0.7", false},    {"0.2.1-rc1", false},     {"0.3.0-beta", true},
        {"v1.0.0", false},    {"v0.3.0", true},      {" 0.3.0", true},         {"+0.+3.0", true},
        {"0.-3.0", false},    {"0..3", true},        {"0.2.4294967296", false}, {"0.4294967295", true},
        {"", false},          {"0.++3.0", false},    {"007.0.0", true},        {"0.+.3", true},
    };
    for (const auto& [candidate, newer] : cases) EXPECT_EQ(is_newer(candidate, "0.2.0"), newer) << candidate;
}

// A suffix costs the whole part: "1.2.3-beta" counts as 1.2.0, which is why 1.2.3 is newer than
// it. Parts compare as numbers, so 2 is below 10.
TEST(IsNewer, Pairs) {
    EXPECT_FALSE(is_newer("1.0", "1.0.0"));
    EXPECT_FALSE(is_newer("1.0.0", "1.0"));
    EXPECT_FALSE(is_newer("1.2.3-beta", "1.2.3"));
    EXPECT_TRUE(is_newer("1.2.3", "1.2.3-beta"));
    EXPECT_FALSE(is_newer("2.0.0", "10.0.0"));
}

// Comparing the exact text pins the member names and their order, not just the values.
TEST(UpdateCheckReply, NeutralRecordAndItsJson) {
    EXPECT_EQ(app_lib::json::compact(app_lib::json::Json(app_lib::updater::no_update())),
              R"({"current_version":"0.2.0","latest_version":"0.2.0","update_available":false,"download_url":"","release_notes":""})");
}

struct ManifestCase {
    const char* name;
    int status;
    std::string body;
    bool valid;
    std::string version;  // when valid
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const ManifestCase& c, std::ostream* os) { *os << c.name; }
};

class ManifestCases : public ::testing::TestWithParam<ManifestCase> {};

// A 500 reply with a good manifest is accepted, and the 404 page fails because it is not JSON, not
// because of its status.
TEST_P(ManifestCases, BodyDecidesWhateverTheStatus) {
    const ManifestCase& c = GetParam();
    CannedServer server(CannedServer::response(c.status, c.body, c.valid ? "application/json" : "text/html"));
    LogCapture logs;
    UpdateCheck reply = app_lib::updater::check_for_update(server.url("/version.json"));
    auto lines = logs.lines();
    // Must be an ASSERT: the lines below index the first record.
    ASSERT_EQ(lines.size(), 1u);
    if (!c.valid) {
        EXPECT_EQ(reply, app_lib::updater::no_update());
        EXPECT_EQ(lines[0], kParseFailed + "error decoding response body");
        return;
    }
    // Taken from is_newer itself, so this test checks only that its answer is passed on; the
    // IsNewer tests pin the comparison.
    bool newer = is_newer(c.version, "0.2.0");
    EXPECT_EQ(reply, (UpdateCheck{"0.2.0", c.version, newer, "https://dl.example/k", "Notes \u2713"}));
    EXPECT_EQ(lines[0], "INFO app_lib::updater: Update check: current=0.2.0 latest=" + c.version +
                            " update=" + (newer ? "true" : "false"));
}

const std::string kFields = R"("download_url":"https://dl.example/k","release_notes":"Notes \u2713")";

// A manifest may be an object or an array of exactly three strings in the order version, link,
// notes. Unknown members and a trailing line feed are accepted; a repeated or missing member, a
// wrong type, a byte order mark or a second value is refused. Each name becomes part of a test
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Manifests, ManifestCases,
    ::testing::Values(
        ManifestCase{"Newer", 200, R"({"version":"0.3.0",)" + kFields + "}", true, "0.3.0"},
        ManifestCase{"Same", 200, R"({"version":"0.2.0",)" + kFields + "}", true, "0.2.0"},
        ManifestCase{"TextIsLoggedNotTheTriple", 200, R"({"version":"v1.0.0",)" + kFields + "}", true, "v1.0.0"},
        ManifestCase{"ServerErrorWithManifest", 500, R"({"version":"0.3.0",)" + kFields + "}", true, "0.3.0"},
        ManifestCase{"ExtraMember", 200, R"({"beta":{"version":1},"version":"0.2.1",)" + kFields + "}", true, "0.2.1"},
        ManifestCase{"ThreeStrings", 200, R"(["0.4.0","https://dl.example/k","Notes \u2713"])", true, "0.4.0"},
        ManifestCase{"TrailingLineFeed", 200, R"({"version":"0.3.0",)" + kFields + "}\n", true, "0.3.0"},
        ManifestCase{"NotFoundPage", 404, "<html><body>Not Found</body></html>", false, ""},
        ManifestCase{"VersionTwice", 200, R"({"version":"0.3.0","version":"0.3.0",)" + kFields + "}", false, ""},
        ManifestCase{"NoNotes", 200, R"({"version":"0.3.0","download_url":"x"})", false, ""},
        ManifestCase{"VersionNumber", 200, R"({"version":3,)" + kFields + "}", false, ""},
        ManifestCase{"ByteOrderMark", 200, "\xEF\xBB\xBF{\"version\":\"0.3.0\"," + kFields + "}", false, ""},
        ManifestCase{"SecondValue", 200, R"({"version":"0.3.0",)" + kFields + "} {}", false, ""},
        ManifestCase{"TwoStrings", 200, R"(["0.4.0","https://dl.example/k"])", false, ""},
        ManifestCase{"BareString", 200, R"("0.4.0")", false, ""},
        ManifestCase{"Empty", 200, "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateCheck, UnreachableServerIsLoggedAsACheckFailure) {
    // Redirects to the same port that the first URL uses directly, where nothing is expected to
    // listen. The log must name the URL first asked for, not the redirect's target.
    CannedServer redirecting("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/version.json\r\nContent-Length: 0\r\n\r\n");
    for (const std::string& url : {std::string("http://127.0.0.1:1/version.json"), redirecting.url("/version.json")}) {
        // A new capture for each URL keeps the first failure's record out of the second
        // comparison.
        LogCapture logs;
        EXPECT_EQ(app_lib::updater::check_for_update(url), app_lib::updater::no_update());
        EXPECT_EQ(logs.lines(), std::vector<std::string>{"WARN app_lib::updater: Failed to check for updates: error "
                                                         "sending request for url (" + url + ")"});
    }
}

TEST(UpdateCheck, OversizedManifestIsRefused) {
    // Valid JSON whose extra member would be ignored, as ExtraMember shows, so only its size, just
    // over 1048576 bytes, can cause the refusal.
    std::string body = R"({"version":"0.3.0",)" + kFields + R"(,"pad":")" + std::string(1 << 20, ' ') + "\"}";
    CannedServer server(CannedServer::response(200, body));
    LogCapture logs;
    EXPECT_EQ(app_lib::updater::check_for_update(server.url("/version.json")), app_lib::updater::no_update());
    EXPECT_EQ(logs.lines(), std::vector<std::string>{kParseFailed + "request or response body error for url (" +
                                                     server.url("/version.json") + ")"});
}

TEST(UpdateCheck, DevelopmentServerManifest) {
    kelvarn_test::DevAccountServer server;
    UpdateCheck reply = app_lib::updater::check_for_update(server.origin() + "/version.json");
    EXPECT_EQ(reply.latest_version, "0.2.0");
    EXPECT_FALSE(reply.update_available);
    // The neutral record has an empty link, so this proves the manifest was really read and not
    // that the check failed quietly.
    EXPECT_FALSE(reply.download_url.empty());
}

// Makes `certificate` the system's bundle for this process alone, in a mount namespace of its own (in
// a user namespace too for a caller who is not root); the reason when that cannot be had.
std::optional<std::string> trust_only(const std::string& certificate) {
    const char* bundle = "/etc/ssl/certs/ca-certificates.crt";
    // A bind mount needs an existing target, so without this file there is nothing to cover.
    if (::access(bundle, F_OK) != 0) return std::string("no system certificate bundle to stand in for");
    // Read before unshare: in a new user namespace without a mapping, both calls would return the
    // overflow id.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    auto put = [](const char* file, const std::string& text) { return static_cast<bool>(std::ofstream(file) << text); };
    // The order matters for a caller who is not root: the kernel refuses gid_map until setgroups
    // is denied. Each map covers one id and maps it to itself, for example "1000 1000 1".
    if (uid == 0 ? ::unshare(CLONE_NEWNS) != 0
                 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny") ||
                       !put("/proc/self/uid_map", fmt::format("{0} {0} 1\n", uid)) ||
                       !put("/proc/self/gid_map", fmt::format("{0} {0} 1\n", gid)))
        return std::string("no mount namespace of its own here");
    // Mounts are made private first, so that the bind mount does not spread to the namespace this
    // one was copied from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(certificate.c_str(), bundle, nullptr, MS_BIND, nullptr) != 0)
        return std::string("cannot put a certificate in place of the system's bundle");
    // An empty result means success; a string is the reason to skip.
    return std::nullopt;
}

// An https manifest whose server redirects to plain http: the check goes nowhere, and the plain
// server hears nothing.
TEST(UpdateCheckRedirects, FromHttpsToHttpIsRefused) {
    // A valid and much newer manifest, so a followed redirect would show up as "update to 9.0.0".
    CannedServer plain(CannedServer::response(200, R"({"version":"9.0.0","download_url":"u","release_notes":"n"})"));
    kelvarn_test::TlsRedirect tls(plain.url("/version.json"));
    const std::string manifest = tls.url("/version.json");
    // The child keeps the namespace change away from the other tests. Its findings return as one
    // string, with a "skip: " prefix when the setup failed, because the skip has to be declared in
    // this process.
    const std::string seen = kelvarn_test::in_child([&] {
        if (auto reason = trust_only(tls.certificate())) return "skip: " + *reason;
        LogCapture logs;
        UpdateCheck reply = app_lib::updater::check_for_update(manifest);
        std::string said = reply == app_lib::updater::no_update() ? "no update\n" : "update to " + reply.latest_version + "\n";
        for (const auto& line : logs.lines()) said += line + "\n";
        return said;
    });
    // 6 is the length of "skip: ", which leaves only the reason.
    if (seen.starts_with("skip: ")) GTEST_SKIP() << seen.substr(6);
    EXPECT_EQ(seen, "no update\nWARN app_lib::updater: Failed to check for updates: error following redirect for url (" +
                        manifest + ")\n");
    // The log alone would not show whether the plain server was contacted before the refusal; its
    // empty request list does.
    EXPECT_EQ(plain.requests().size(), 0u);
}

}  // namespace
