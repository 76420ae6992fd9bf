#include <gtest/gtest.h>

#include <thread>

#include "lib/context.hpp"
#include "lib/dispatcher.hpp"
#include "shell/args.hpp"
#include "tessik/backend.hpp"

using namespace app_lib;

namespace {
std::shared_ptr<shell::App> application() {
    std::vector<tessik::DomainStatus> domains{{"network", "Network Security", true, 3}, {"ai", "AI Agent Security", true, 2}};
    auto backend = std::make_shared<const tessik::TessikBackend>(
        domains, std::vector<tessik::AlertSource>{}, std::vector<tessik::HeldModule>{},
        tessik_core::metrics::MemoryMetrics::create(tessik::kMemoryBudget), tessik::utc_now_secs());
    shell::Builder builder;
    builder.manage(backend).invoke_handler(dispatch);
    return builder.build(*generate_context(shell::AssetTable()));
}

struct Answer {
    bool taken = false;
    std::optional<shell::CommandResult> reply;
    std::thread::id thread;
};

Answer call(shell::App& app, std::string name, shell::Payload payload = json::Json::object()) {
    Answer answer;
    shell::Invoke invoke{std::move(name), std::move(payload), "main", true, [&answer](shell::CommandResult r) {
                             answer.reply = std::move(r);
                             answer.thread = std::this_thread::get_id();
                         }};
    answer.taken = dispatch(invoke, app);
    return answer;
}
}  // namespace

TEST(Dispatcher, TakesExactlyTheNamesOfItsTable) {
    auto app = application();
    for (auto name : {"get_status", "get_alerts", "get_config", "get_metrics"}) {
        auto answer = call(*app, name);
        EXPECT_TRUE(answer.taken) << name;
        ASSERT_TRUE(answer.reply && *answer.reply) << name;
        EXPECT_EQ(answer.thread, std::this_thread::get_id()) << name << " runs inline";
    }
    using namespace std::string_literals;
    for (const auto& name : {"Get_Status"s, "get_status "s, " get_status"s, "getStatus"s, "get_statu"s, "plugin_x"s, ""s,
                             "get_status\0x"s}) {
        auto answer = call(*app, name);
        EXPECT_FALSE(answer.taken) << name;
        EXPECT_FALSE(answer.reply) << "an unknown name is released unanswered: " << name;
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

TEST(Dispatcher, DashboardCommandsAnswerTheirRecordsWhateverTheArguments) {
    auto app = application();
    auto plain = call(*app, "get_status");
    auto extra = call(*app, "get_status", json::Json{{"unused", 5}, {"more", {1, 2}}});
    auto array = call(*app, "get_status", json::Json::array({1}));
    auto bytes = call(*app, "get_status", shell::Bytes{1, 2, 3});  // no argument, so bytes do not matter
    ASSERT_TRUE(*plain.reply && *extra.reply && *array.reply && *bytes.reply);
    const auto& status = **plain.reply;
    EXPECT_EQ(json::compact(status["domains"]),
              R"([{"domain":"network","display_name":"Network Security","enabled":true,"module_count":3},)"
              R"({"domain":"ai","display_name":"AI Agent Security","enabled":true,"module_count":2}])");
    EXPECT_EQ(status["enabled_domains"], 2);
    EXPECT_EQ(status["total_modules"], 5);
    EXPECT_EQ((**extra.reply)["domains"], status["domains"]);
    EXPECT_EQ(json::compact(**call(*app, "get_config").reply), R"({"memory_budget_mb":512,"version":"0.1.0"})");
    EXPECT_EQ(json::compact((**call(*app, "get_alerts").reply)), R"({"alerts":[],"total":0,"critical":0,"high":0})");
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
