// The dashboard commands answer their exact bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/json.hpp"
#include "tessik/commands.hpp"

using namespace app_lib::tessik;
using app_lib::json::compact;
using app_lib::json::Json;

namespace {

// Feeds hand-made backends to the dashboard commands and compares the JSON text or the returned
// structs with literal expectations. The helpers build from the inside out: alert makes a record,
// source wraps a list of them, and backend_with joins sources, status rows and a start time into a
// backend with fresh accounting. Where a value depends on the clock or the running process, the
// tests check a range instead. The closing tests turn to compact itself, first against fixed text
// and then against the JSON library's own dump.
std::shared_ptr<const TessikBackend> backend_with(std::vector<AlertSource> sources, std::vector<DomainStatus> rows = {},
                                                  std::int64_t start = utc_now_secs()) {
    return std::make_shared<const TessikBackend>(std::move(rows), std::move(sources), std::vector<HeldModule>{},
                                                 tessik_core::MemoryMetrics::create(kMemoryBudget), start);
}

AlertSource source(std::string domain, std::vector<UnifiedAlert> alerts) {
    // The lambda owns a copy of the list and returns a fresh copy per fetch. The source's domain
    // is separate from the one inside the alerts, which alert() leaves blank, and the merged
    // output shows the alert's own.
    return AlertSource{domain, "Test", [alerts] { return alerts; }};
}

UnifiedAlert alert(std::int64_t ts, std::string severity, std::string title) {
    return UnifiedAlert{ts, std::move(severity), "", "comp", std::move(title), "d"};
}

TEST(DashboardCommands, ConfigIsFixed) {
    EXPECT_EQ(compact(get_config()), R"({"memory_budget_mb":512,"version":"0.1.0"})");
}

TEST(DashboardCommands, StatusRowsCountsAndUptime) {
    // Only the network row is enabled, yet both rows add to total_modules: 15 + 31 = 46.
    auto b = backend_with({},
                          {{"network", "Network Security", true, 15}, {"ai", "AI Agent Security", false, 31}},
                          utc_now_secs() - 42);
    const auto text = compact(Json(get_status(*b)));
    EXPECT_TRUE(text.starts_with(
        R"({"domains":[{"domain":"network","display_name":"Network Security","enabled":true,"module_count":15},)"
        R"({"domain":"ai","display_name":"AI Agent Security","enabled":false,"module_count":31}],)"
        R"("enabled_domains":1,"total_modules":46,"uptime_secs":)"))
        << text;
    const auto uptime = Json::parse(text)["uptime_secs"].get<std::int64_t>();
    EXPECT_GE(uptime, 42);
    // The start lies 42 seconds back, and the upper bound leaves two seconds for the clock to tick
    // while the test runs.
    EXPECT_LE(uptime, 44);
    // A clock set back before the start gives a negative uptime, unclamped.
    EXPECT_LT(get_status(*backend_with({}, {}, utc_now_secs() + 100)).uptime_secs, 0);
}

TEST(DashboardCommands, AlertsEmpty) {
    EXPECT_EQ(compact(Json(get_alerts(*backend_with({})))), R"({"alerts":[],"total":0,"critical":0,"high":0})");
}

TEST(DashboardCommands, AlertsMergeNewestFirstStablyAndCount) {
    // Both stamps of 9 tie, and endpoint was registered before dns, so e9 precedes d9; then come
    // e5 and d1. Info and Medium add to the total of 4 but to neither severity counter.
    auto b = backend_with({source("endpoint", {alert(5, "Info", "e5"), alert(9, "Critical", "e9")}),
                           source("dns", {alert(9, "High", "d9"), alert(1, "Medium", "d1\"")})});
    const auto r = get_alerts(*b);
    std::vector<std::string> titles;
    for (const auto& a : r.alerts) titles.push_back(a.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"e9", "d9", "e5", "d1\""}));
    EXPECT_EQ(r.total, 4u);
    EXPECT_EQ(r.critical, 1u);
    EXPECT_EQ(r.high, 1u);
    EXPECT_TRUE(compact(Json(r)).starts_with(
        R"({"alerts":[{"timestamp":9,"severity":"Critical","domain":"","component":"comp","title":"e9","details":"d"},)"));
    EXPECT_TRUE(compact(Json(r)).ends_with(R"("title":"d1\"","details":"d"}],"total":4,"critical":1,"high":1})"));
}

// Below 17 records an unstable sort still keeps ties in order: 31 of these 45 alerts share one second.
TEST(DashboardCommands, AlertsOfOneSecondKeepTheOrderOfCollection) {
    std::vector<AlertSource> sources;
    std::vector<std::string> collected;  // titles in registration order, then each source's own order
    const std::int64_t stamps[] = {300, 300, 200, 300, 100, 300};
    for (const char* domain : {"a", "b", "c"}) {
        std::vector<UnifiedAlert> alerts;
        for (int i = 0; i < 15; ++i) {
            // Adding 5 modulo 6 walks the table backwards by one. With ASCII letters 'a' starts at
            // index 97 % 6 = 1, 'b' at 2 and 'c' at 3, so the sources interleave their stamps
            // differently; they give 11, 10 and 10 alerts at 300, the 31 ties.
            const std::int64_t ts = stamps[(i * 5 + domain[0]) % 6];
            alerts.push_back(alert(ts, "High", fmt::format("{}{}@{}", domain, i, ts)));
            collected.push_back(alerts.back().title);
        }
        sources.push_back(source(domain, alerts));
    }
    std::vector<std::string> expected;
    // Walking the collected titles once per stamp, newest first, yields what a stable descending
    // sort must give, without calling a sort here.
    for (const std::int64_t ts : {300, 200, 100}) {
        for (const auto& title : collected) {
            if (title.ends_with(fmt::format("@{}", ts))) expected.push_back(title);
        }
    }
    // Guards the expectation itself: a title matching no stamp, or two, would change the count.
    ASSERT_EQ(expected.size(), 45u);
    const auto r = get_alerts(*backend_with(std::move(sources)));
    std::vector<std::string> titles;
    for (const auto& a : r.alerts) titles.push_back(a.title);
    EXPECT_EQ(titles, expected);
}

TEST(DashboardCommands, AlertsCutToTheNewest500) {
    // With 500 the stamps run from 1000 to 1499 and the two tied alerts compete with the first
    // source's oldest one, which wins. With 501 they run to 1500, and everything at 1000 falls
    // off.
    for (std::size_t n : {500u, 501u}) {
        std::vector<UnifiedAlert> many;
        for (std::size_t i = 0; i < n; ++i) many.push_back(alert(1000 + static_cast<std::int64_t>(i), "High", "x"));
        std::vector<UnifiedAlert> tied{alert(1000, "Critical", "first"), alert(1000, "Critical", "second")};
        auto b = backend_with({source("a", many), source("b", tied)});
        const auto r = get_alerts(*b);
        // The total and the severity counters describe the list after the cut: 502 or 503 alerts
        // were collected, and the two Critical ones that were dropped are not counted.
        EXPECT_EQ(r.total, 500u);
        EXPECT_EQ(r.alerts.front().timestamp, 1000 + static_cast<std::int64_t>(n) - 1);
        // At the cut, equal stamps survive in registration order: the earlier source's alert stays.
        EXPECT_EQ(r.alerts.back().timestamp, n == 500 ? 1000 : 1001);
        EXPECT_EQ(r.alerts.back().severity, "High");
        EXPECT_EQ(r.critical, 0u);
        EXPECT_EQ(r.high, 500u);
    }
    std::vector<UnifiedAlert> tail;
    // These 499 newer alerts leave exactly one place for the two alerts stamped 1, so the cut
    // falls inside a tie within a single source.
    for (int i = 0; i < 499; ++i) tail.push_back(alert(2000, "Low", "x"));
    auto b = backend_with({source("a", tail), source("b", {alert(1, "High", "first"), alert(1, "High", "second")})});
    const auto r = get_alerts(*b);
    EXPECT_EQ(r.alerts.back().title, "first");
}

TEST(DashboardCommands, MetricsOfAnIdleSuite) {
    const auto j = Json(get_metrics(*backend_with({})));
    const auto text = compact(j);
    EXPECT_TRUE(text.starts_with(R"({"total_budget":536870912,"total_used":0,"utilization_percent":0.0,"process_rss":)"))
        << text;
    // Process memory differs from run to run, so it is checked for being non-zero and for resident
    // size not exceeding virtual size.
    EXPECT_GT(j["process_rss"].get<std::uint64_t>(), 0u);
    EXPECT_GE(j["process_vms"].get<std::uint64_t>(), j["process_rss"].get<std::uint64_t>());
}

TEST(DashboardCommands, InvalidUtf8IsReplacedNotThrown) {
    auto b = backend_with({source("x", {alert(1, "Low", "bad\xff")})});
    // The byte 0xff cannot occur in UTF-8; it comes out as U+FFFD, whose encoding is EF BF BD.
    EXPECT_NE(compact(Json(get_alerts(*b))).find("bad\xEF\xBF\xBD"), std::string::npos);
}

}  // namespace

namespace {

TEST(CompactJson, DoublesAreShortestAndKeepTheirPoint) {
    struct Case { double value; const char* text; };
    // The pair 1e15 and 1e16 brackets the switch from plain digits to an exponent. Whole numbers
    // keep a ".0" in both forms, and NaN, which JSON cannot express, becomes null.
    const Case cases[] = {{0.0, "0.0"}, {25.0, "25.0"}, {-3.5, "-3.5"}, {0.1, "0.1"},
                          {10593.0 / 536870912.0 * 100.0, "0.001973100006580353"},
                          {1.0 / 536870912.0 * 100.0, "1.862645149230957e-7"}, {1e15, "1000000000000000.0"},
                          {1e16, "1.0e16"}, {1.5e300, "1.5e300"}, {std::nan(""), "null"}};
    for (const auto& c : cases) EXPECT_EQ(compact(Json::array({c.value})), std::string("[") + c.text + "]") << c.text;
    EXPECT_EQ(compact(Json{{"a", 1}, {"b", "x"}, {"c", nullptr}, {"d", true}}), R"({"a":1,"b":"x","c":null,"d":true})");
}

// Strings, integers and the literals are written without the library's serializer; the text must
// stay the library's own, escapes and replaced bytes included, in values and keys alike.
TEST(CompactJson, ScalarsAndKeysReadAsTheLibraryWritesThem) {
    using namespace std::string_literals;
    // The awkward strings cover control characters, an embedded NUL, which needs a std::string to
    // survive, bytes that are not UTF-8, and a three-byte sequence cut after two bytes. The
    // integers reach the signed minimum and the unsigned maximum.
    const std::vector<Json> values{
        "plain text", ""s, "quote \" and backslash \\", "tab\tline\nfeed\r", "\x01\x1f"s + '\0',
        "del \x7f", "caf\xc3\xa9 \xe2\x82\xac", "bad \xff\xfe end", "cut \xe2\x82",
        0, -1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max(), true, false,
        nullptr};
    for (const Json& v : values) {
        // No indentation, no escaping of non-ASCII text, and replacement of invalid bytes; the
        // library's default handler would throw on the broken strings instead.
        const std::string expected = v.dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_EQ(compact(v), expected);
        if (v.is_string()) {
            // Object keys need the same escaping as string values, so the dumped string is reused
            // as the expected key.
            EXPECT_EQ(compact(Json{{v.get<std::string>(), 1}}), "{" + expected + ":1}");
        }
    }
}

}  // namespace
