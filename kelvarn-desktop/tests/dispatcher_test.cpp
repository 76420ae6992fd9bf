#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "auth/user_store.hpp"
#include "lib/build_settings.hpp"
#include "lib/context.hpp"
#include "lib/dispatcher.hpp"
#include "shell/args.hpp"
#include "support/canned_server.hpp"
#include "support/dev_server.hpp"
#include "support/temp_home.hpp"
#include "tessik/backend.hpp"

using namespace app_lib;
using namespace std::chrono_literals;

namespace {
// Nothing listens on port 9 of the loopback: the network commands fail at once and stay on this machine.
constexpr std::string_view kNoServer = "http://127.0.0.1:9";

struct Reply {
    shell::CommandResult result;
    std::thread::id thread;
};

// The reply of one call, which a task gives from another thread later.
class Answer {
public:
    bool taken = false;
    void set(Reply reply) {
        std::lock_guard guard(slot_->lock);
        slot_->reply = std::move(reply);
        slot_->ready.notify_all();
    }
    bool replied() const {
        std::lock_guard guard(slot_->lock);
        return slot_->reply.has_value();
    }
    const Reply& wait() const {
        std::unique_lock guard(slot_->lock);
        slot_->ready.wait_for(guard, 10s, [&] { return slot_->reply.has_value(); });
        if (!slot_->reply) throw std::runtime_error("no reply within 10 s");
        return *slot_->reply;
    }

private:
    struct Slot {
        mutable std::mutex lock;
        std::condition_variable ready;
        std::optional<Reply> reply;
    };
    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

class DispatcherTest : public kelvarn_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        build::set_account_server_url(std::string(kNoServer) + "/api");
        build::set_manifest_url(std::string(kNoServer) + "/version.json");
    }

    // The backend with two domains and a store in the fresh HOME whose server is `server_url`.
    std::shared_ptr<shell::App> application(std::string server_url = std::string(kNoServer) + "/api") {
        std::vector<tessik::DomainStatus> domains{{"network", "Network Security", true, 3}, {"ai", "AI Agent Security", true, 2}};
        auto backend = std::make_shared<const tessik::TessikBackend>(
            domains, std::vector<tessik::AlertSource>{}, std::vector<tessik::HeldModule>{},
            tessik_core::metrics::MemoryMetrics::create(tessik::kMemoryBudget), tessik::utc_now_secs());
        shell::Builder builder;
        builder.manage(backend).manage(std::make_shared<auth::UserStore>(server_url)).invoke_handler(dispatch);
        return builder.build(*generate_context(shell::AssetTable()));
    }

    static Answer call(shell::App& app, std::string name, shell::Payload payload = json::Json::object()) {
        Answer answer;
        shell::Invoke invoke{std::move(name), std::move(payload), "main", true, [answer](shell::CommandResult r) mutable {
                                 answer.set(Reply{std::move(r), std::this_thread::get_id()});
                             }};
        answer.taken = dispatch(invoke, app);
        return answer;
    }
    // The error a call is answered with, or "" when it answers a record.
    static std::string error_of(shell::App& app, std::string name, shell::Payload payload) {
        auto answer = call(app, std::move(name), std::move(payload));
        const auto& result = answer.wait().result;
        return result ? "" : result.error();
    }
};
}  // namespace

TEST_F(DispatcherTest, TakesExactlyTheNamesOfItsTable) {
    auto app = application();
    struct Case {
        std::string_view name;
        Runs runs;
    };
    const Case table[] = {
        {"login", Runs::Task},           {"signup", Runs::Task},         {"logout", Runs::Inline},
        {"get_status", Runs::Inline},    {"get_alerts", Runs::Inline},   {"get_config", Runs::Inline},
        {"get_metrics", Runs::Inline},   {"oauth_login", Runs::Task},    {"get_auth_state", Runs::Inline},
        {"update_profile", Runs::Inline}, {"check_for_update", Runs::Task},
    };
    ASSERT_EQ(command_table().size(), std::size(table));
    for (const auto& c : table) {
        const std::string name(c.name);
        const CommandEntry* entry = find_command(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->runs, c.runs) << name;
        // With no arguments, inline commands answer before dispatch returns, on this thread; tasks
        // answer (a record or an argument error) from a worker.
        auto answer = call(*app, name);
        EXPECT_TRUE(answer.taken) << name;
        if (c.runs == Runs::Inline) {
            ASSERT_TRUE(answer.replied()) << name;
            EXPECT_TRUE(answer.wait().result) << name;
        }
        EXPECT_EQ(answer.wait().thread == std::this_thread::get_id(), c.runs == Runs::Inline) << name;
    }
    using namespace std::string_literals;
    for (const auto& name : {"Get_Status"s, "get_status "s, " get_status"s, "getStatus"s, "get_statu"s, "plugin_x"s, ""s,
                             "get_status\0x"s, "Login"s, "log_in"s, "check_for_updates"s, "oauth_Login"s}) {
        auto answer = call(*app, name);
        EXPECT_FALSE(answer.taken) << name;
        EXPECT_FALSE(answer.replied()) << "an unknown name is released unanswered: " << name;
    }
    // Through the application, a released call is answered with the not-found text.
    std::optional<shell::CommandResult> reply;
    app->invoke(shell::Invoke{"getStatus", json::Json::object(), "main", true, [&](shell::CommandResult r) { reply = std::move(r); }});
    ASSERT_TRUE(reply && !*reply);
    EXPECT_EQ(reply->error(), "Command getStatus not found");
}

TEST(Dispatcher, NamesAreGroupedByLength) {
    for (const auto& entry : command_table()) {
        EXPECT_EQ(find_command(entry.name), &entry);
        EXPECT_TRUE(entry.runs == Runs::Inline || entry.runs == Runs::Task);
    }
    const auto table = command_table();
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LE(table[i - 1].name.size(), table[i].name.size());
}

// A table as a new command changes it: the ranges follow the table, and one out of place is caught.
TEST(Dispatcher, LengthRangesFollowTheTable) {
    constexpr CommandBody body = [](const CommandCall&) -> shell::CommandResult { return json::Json(); };
    constexpr std::array grown{CommandEntry{"login", Runs::Task, body}, CommandEntry{"refresh", Runs::Inline, body},
                               CommandEntry{"restart", Runs::Inline, body}, CommandEntry{"get_status", Runs::Inline, body}};
    constexpr LengthRanges ranges = length_ranges(grown);
    static_assert(ranges.grouped && ranges.largest_group == 2);
    for (const auto& entry : grown) EXPECT_EQ(find_in(grown, ranges, entry.name), &entry) << entry.name;
    for (std::string_view absent : {"logout", "refreshes", "", "Refresh"})
        EXPECT_EQ(find_in(grown, ranges, absent), nullptr) << absent;
    EXPECT_EQ(find_in(grown, ranges, std::string(40, 'a')), nullptr);

    constexpr std::array misplaced{CommandEntry{"refresh", Runs::Inline, body}, CommandEntry{"login", Runs::Task, body},
                                   CommandEntry{"restart", Runs::Inline, body}};
    static_assert(!length_ranges(misplaced).grouped);
}

TEST_F(DispatcherTest, DashboardCommandsAnswerTheirRecordsWhateverTheArguments) {
    auto app = application();
    auto plain = call(*app, "get_status");
    auto extra = call(*app, "get_status", json::Json{{"unused", 5}, {"more", {1, 2}}});
    auto array = call(*app, "get_status", json::Json::array({1}));
    auto bytes = call(*app, "get_status", shell::Bytes{1, 2, 3});  // no argument, so bytes do not matter
    for (auto* answer : {&plain, &extra, &array, &bytes}) ASSERT_TRUE(answer->wait().result);
    const auto& status = *plain.wait().result;
    EXPECT_EQ(json::compact(status["domains"]),
              R"([{"domain":"network","display_name":"Network Security","enabled":true,"module_count":3},)"
              R"({"domain":"ai","display_name":"AI Agent Security","enabled":true,"module_count":2}])");
    EXPECT_EQ(status["enabled_domains"], 2);
    EXPECT_EQ(status["total_modules"], 5);
    EXPECT_EQ((*extra.wait().result)["domains"], status["domains"]);
    EXPECT_EQ(json::compact(*call(*app, "get_config").wait().result), R"({"memory_budget_mb":512,"version":"0.1.0"})");
    EXPECT_EQ(json::compact(*call(*app, "get_alerts").wait().result), R"({"alerts":[],"total":0,"critical":0,"high":0})");
}

TEST(CommandArguments, ExtractionErrorsNameKeyCommandAndReason) {
    const shell::Payload payload = json::Json{{"email", 5},         {"flag", true}, {"list", {1}}, {"map", {{"a", 1}}},
                                              {"ratio", 1.5},       {"none", nullptr}, {"text", "  Mixed Case  "},
                                              {"empty", ""}};
    shell::Args args("login", payload);
    struct Case {
        std::string_view key, error;
    };
    const Case required[] = {
        {"password", "invalid args `password` for command `login`: command login missing required key password"},
        {"email", "invalid args `email` for command `login`: invalid type: integer `5`, expected a string"},
        {"flag", "invalid args `flag` for command `login`: invalid type: boolean `true`, expected a string"},
        {"list", "invalid args `list` for command `login`: invalid type: sequence, expected a string"},
        {"map", "invalid args `map` for command `login`: invalid type: map, expected a string"},
        {"ratio", "invalid args `ratio` for command `login`: invalid type: floating point `1.5`, expected a string"},
        {"none", "invalid args `none` for command `login`: invalid type: null, expected a string"},
        {"Text", "invalid args `Text` for command `login`: command login missing required key Text"},
    };
    for (const auto& c : required) {
        auto value = args.required_text(c.key);
        ASSERT_FALSE(value) << c.key;
        EXPECT_EQ(value.error(), c.error);
    }
    EXPECT_EQ(*args.required_text("text"), "  Mixed Case  ");  // unchanged
    EXPECT_EQ(*args.required_text("empty"), "");

    EXPECT_EQ(*args.optional_text("missing"), std::nullopt);
    EXPECT_EQ(*args.optional_text("none"), std::nullopt);
    EXPECT_EQ(*args.optional_text("empty"), std::optional<std::string>(""));
    EXPECT_EQ(args.optional_text("email").error(),
              "invalid args `email` for command `login`: invalid type: integer `5`, expected a string");
    EXPECT_FALSE(args.required_value("absent"));
    EXPECT_EQ(*args.required_value("none"), json::Json(nullptr));
}

TEST(CommandArguments, PayloadsWithoutKeys) {
    const shell::Payload array = json::Json::array({"a@b.c", "pw"});
    shell::Args from_array("signup", array);
    EXPECT_EQ(from_array.required_text("email").error(),
              "invalid args `email` for command `signup`: command signup missing required key email");
    EXPECT_EQ(*from_array.optional_text("company"), std::nullopt);

    const shell::Payload bytes = shell::Bytes{'{', '}'};
    shell::Args from_bytes("update_profile", bytes);
    const std::string expected =
        "invalid args `name` for command `update_profile`: command update_profile expected a value for key name but the "
        "IPC call used a bytes payload";
    EXPECT_EQ(from_bytes.optional_text("name").error(), expected);
    EXPECT_EQ(from_bytes.required_text("name").error(), expected);
}

TEST_F(DispatcherTest, AccountCommandArgumentErrorsStopTheCommand) {
    auto app = application();
    const std::string bytes_error =
        "command update_profile expected a value for key name but the IPC call used a bytes payload";
    struct Case {
        std::string_view command;
        shell::Payload payload;
        std::string error;  // after "invalid args "
    };
    const Case cases[] = {
        {"login", json::Json::object(), "`email` for command `login`: command login missing required key email"},
        {"login", json::Json{{"email", "a@b.c"}}, "`password` for command `login`: command login missing required key password"},
        {"login", json::Json{{"email", 5}}, "`email` for command `login`: invalid type: integer `5`, expected a string"},
        {"login", json::Json{{"Email", "a@b.c"}, {"password", "secret1"}},
         "`email` for command `login`: command login missing required key email"},
        {"signup", json::Json{{"email", "a@b.c"}, {"password", "secret1"}, {"name", nullptr}},
         "`name` for command `signup`: invalid type: null, expected a string"},
        {"signup", json::Json{{"email", "a@b.c"}, {"password", "secret1"}, {"name", "Ada"}, {"company", 7}},
         "`company` for command `signup`: invalid type: integer `7`, expected a string"},
        {"signup", json::Json::array({"a@b.c", "secret1", "Ada"}),
         "`email` for command `signup`: command signup missing required key email"},
        {"update_profile", json::Json{{"name", true}},
         "`name` for command `update_profile`: invalid type: boolean `true`, expected a string"},
        {"update_profile", json::Json{{"name", "Ada"}, {"company", {1}}},
         "`company` for command `update_profile`: invalid type: sequence, expected a string"},
        {"update_profile", shell::Bytes{'{', '}'}, "`name` for command `update_profile`: " + bytes_error},
        {"oauth_login", json::Json::object(), "`provider` for command `oauth_login`: command oauth_login missing required key provider"},
        {"oauth_login", json::Json{{"provider", "google"}},
         "`provider` for command `oauth_login`: unknown variant `google`, expected `Google` or `GitHub`"},
        {"oauth_login", json::Json{{"provider", 3}},
         "`provider` for command `oauth_login`: invalid type: integer `3`, expected enum OAuthProvider"},
        {"oauth_login", json::Json{{"provider", {{"GitHub", 1}}}},
         "`provider` for command `oauth_login`: invalid type: integer `1`, expected unit variant"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(*app, std::string(c.command), c.payload), "invalid args " + c.error) << c.command;

    // None of the refused calls reached the store.
    EXPECT_FALSE(std::filesystem::exists(store_dir() / "users.json"));
    EXPECT_FALSE(std::filesystem::exists(store_dir() / "session.json"));

    // Commands without arguments do not read the payload at all.
    for (auto name : {"logout", "get_auth_state", "check_for_update"})
        EXPECT_EQ(error_of(*app, name, shell::Bytes{1, 2}), "") << name;
}

TEST_F(DispatcherTest, AccountCommandsReceiveTheirArgumentsInOrder) {
    kelvarn_test::DevAccountServer server;
    auto app = application(server.base());
    auto signed_up = call(*app, "signup", json::Json{{"email", " Ada@Example.com"}, {"password", "secret-1"}, {"name", "Ada"},
                                                     {"company", ""}, {"unused", 1}});
    const Reply& created = signed_up.wait();
    EXPECT_NE(created.thread, std::this_thread::get_id());
    ASSERT_TRUE(created.result);
    EXPECT_EQ((*created.result)["success"], true) << json::compact(*created.result);
    const auto& user = (*created.result)["state"]["user"];
    EXPECT_EQ(user["email"], "ada@example.com");
    EXPECT_EQ(user["name"], "Ada");
    EXPECT_EQ(user["company"], nullptr);  // a blank company is none

    auto edited = *call(*app, "update_profile", json::Json{{"name", "Ada L"}, {"company", "Engines"}}).wait().result;
    EXPECT_EQ(edited["message"], "Profile updated");
    EXPECT_EQ(edited["state"]["user"]["name"], "Ada L");
    EXPECT_EQ(edited["state"]["user"]["company"], "Engines");
    auto company_null = *call(*app, "update_profile", json::Json{{"company", nullptr}}).wait().result;
    EXPECT_EQ(company_null["state"]["user"]["company"], "Engines") << "null leaves the company as it is";
    EXPECT_EQ(*call(*app, "get_auth_state").wait().result, edited["state"]);

    EXPECT_EQ(json::compact(*call(*app, "logout").wait().result), R"({"logged_in":false,"user":null,"session_token":null})");
    auto refused = *call(*app, "login", json::Json{{"email", "ada@example.com"}, {"password", "wrong-pw"}}).wait().result;
    EXPECT_EQ(refused["success"], false);
    auto signed_in = *call(*app, "login", json::Json{{"email", "ada@example.com"}, {"password", "secret-1"}}).wait().result;
    EXPECT_EQ(signed_in["success"], true) << json::compact(signed_in);
    EXPECT_EQ(signed_in["state"]["user"]["id"], user["id"]) << "the same account";
}

TEST_F(DispatcherTest, TheUpdateCheckFetchesTheBuiltInManifestAddress) {
    kelvarn_test::CannedServer manifest(kelvarn_test::CannedServer::response(
        200, R"({"version":"0.3.0","download_url":"https://example.invalid/k.tgz","release_notes":"notes"})"));
    build::set_manifest_url(manifest.url("/version.json"));
    auto app = application();
    auto check = *call(*app, "check_for_update", json::Json{{"ignored", 1}}).wait().result;
    EXPECT_EQ(json::compact(check), R"({"current_version":"0.2.0","latest_version":"0.3.0","update_available":true,)"
                                    R"("download_url":"https://example.invalid/k.tgz","release_notes":"notes"})");
    ASSERT_EQ(manifest.requests().size(), 1u);
    EXPECT_TRUE(manifest.requests()[0].starts_with("GET /version.json ")) << manifest.requests()[0];
}
