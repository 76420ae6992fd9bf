// The module shape: with_metrics driven by the component table, alerts as copies, severity names and their JSON,
// the seeded hasher.
#include "tessik_core/kit/alert.hpp"
#include "tessik_core/kit/hash.hpp"
#include "tessik_core/kit/module.hpp"
#include "tessik_core/kit/severity.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace kit = tessik_core::kit;
using namespace kit::literals;
using tessik_core::MemoryMetrics;
using tessik_core::metrics::ComponentMemoryBound;
using ProbeAlert = kit::Alert<struct ProbeLibrary>;
using NotedAlert = kit::Alert<struct NotedLibrary, 2>;

// Three components; the cache reports under the first.
struct Guard : kit::Module<Guard, ProbeAlert> {
    static constexpr auto components =
        kit::components({{"guard_cache", 8_MiB}, {"session_cache", 2_MiB}, {"guard_audit", 256_KiB}});
    kit::Cache<std::string, std::uint64_t> cache{5'000};
};

// The cache takes a name of its own that no component carries.
struct Smuggle : kit::Module<Smuggle, ProbeAlert> {
    static constexpr auto components = kit::components({{"token_smuggling_detector", 4_MiB}});
    static constexpr std::string_view cache_name = "smuggle_cache";
    kit::Cache<std::string, std::uint64_t> cache{50'000};
};

// No cache to name.
struct Ledger : kit::Module<Ledger, ProbeAlert> {
    static constexpr bool no_cache = true;
    static constexpr auto components = kit::components({{"ledger", 16_MiB}});
};

// No component table: no with_metrics, and its cache stays unnamed.
struct Bare : kit::Module<Bare, ProbeAlert> {
    kit::Cache<std::string, std::uint64_t> cache{10'000};
};

// Held modules raise no alerts.
struct Held : kit::Module<Held, kit::NoAlerts> {
    static constexpr auto components = kit::components({{"held", 1_MiB}});
};

template <typename M>
concept TakesMetrics = requires(M& m, tessik_core::MetricsHandle h) { m.with_metrics(h); };
template <typename M>
concept HasAlerts = requires(const M& m) { m.alerts(); };

std::vector<ComponentMemoryBound> components_of(const MemoryMetrics& m) {
    auto c = m.report().components;
    std::sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return c;
}

TEST(KitModule, WithMetricsRegistersInOrderAndReplacesEarlierNames) {
    auto metrics = MemoryMetrics::create(512 * tessik_core::metrics::MiB);
    metrics->register_component("session_cache", 8_MiB);  // an earlier module's entry, with figures
    ASSERT_TRUE(metrics->record_allocation("session_cache", 100).has_value());

    Guard g;
    EXPECT_EQ(g.cache.name(), "");
    Guard& same = g.with_metrics(metrics);
    EXPECT_EQ(&same, &g);
    EXPECT_EQ(components_of(*metrics), (std::vector<ComponentMemoryBound>{
                                           {"guard_audit", 256 * 1024, 0, 0, 0, 0},
                                           {"guard_cache", 8 * 1024 * 1024, 0, 0, 0, 0},
                                           {"session_cache", 2 * 1024 * 1024, 0, 0, 0, 0},
                                       }));
    EXPECT_EQ(metrics->total_used(), 100u);  // replacing an entry leaves the running total alone
    EXPECT_EQ(g.cache.name(), "guard_cache");
    EXPECT_TRUE(g.cache.has_metrics());
    EXPECT_EQ(g.metrics, metrics);
}

TEST(KitModule, SecondWithMetricsMovesToTheNewAccounting) {
    auto first = MemoryMetrics::create(1_MiB);
    auto second = MemoryMetrics::create(1_MiB);
    Guard g;
    g.with_metrics(first);
    g.with_metrics(second);
    EXPECT_EQ(second->component_count(), 3u);
    EXPECT_EQ(g.metrics, second);
    EXPECT_EQ(first.use_count(), 1);  // module and cache released the old handle
    EXPECT_EQ(g.cache.name(), "guard_cache");
}

TEST(KitModule, CacheNameAndModulesWithoutACacheOrATable) {
    auto metrics = MemoryMetrics::create(64_MiB);
    Smuggle s;
    s.with_metrics(metrics);
    EXPECT_EQ(s.cache.name(), "smuggle_cache");
    Ledger l;
    l.with_metrics(metrics);
    EXPECT_EQ(l.metrics, metrics);
    EXPECT_EQ(metrics->component_count(), 2u);  // "smuggle_cache" is a name, not a component

    static_assert(TakesMetrics<Guard> && TakesMetrics<Ledger> && TakesMetrics<Held>);
    static_assert(!TakesMetrics<Bare>);
    Bare b;
    EXPECT_EQ(b.cache.name(), "");
    EXPECT_FALSE(b.cache.has_metrics());
    EXPECT_EQ(b.metrics, nullptr);

    static_assert(HasAlerts<Guard> && !HasAlerts<Held>);
}

TEST(KitModule, AlertsAreIndependentCopies) {
    Guard g;
    EXPECT_TRUE(g.alerts().empty());
    g.alert_list.write([](auto& list) {
        list.push_back({.component = "c", .title = "t", .details = "", .timestamp = -5,
                        .severity = kit::Severity::Critical});
    });
    auto first = g.alerts();
    const auto second = g.alerts();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first, second);
    first[0].title = "changed";
    EXPECT_EQ(g.alerts()[0].title, "t");

    // Readers share the lock: many copies at once, none waits for another.
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) readers.emplace_back([&] { for (int n = 0; n < 500; ++n) (void)g.alerts(); });
    for (auto& t : readers) t.join();
    EXPECT_EQ(g.alerts(), second);
}

TEST(KitAlert, OptionalTextsSitBetweenTheTextsAndTheTimestamp) {
    NotedAlert a{.component = "c", .title = "t", .details = "d", .notes = {"x", std::nullopt}, .timestamp = 3,
                 .severity = kit::Severity::High};
    EXPECT_EQ(a.notes[0], "x");
    EXPECT_FALSE(a.notes[1].has_value());
    static_assert(sizeof(ProbeAlert) < sizeof(NotedAlert));
    static_assert(!std::is_same_v<ProbeAlert, kit::Alert<struct OtherLibrary>>);
}

TEST(KitSeverity, NamesByLevel) {
    using S = kit::Severity;
    EXPECT_EQ(severity_name(S::Low), "Low");
    EXPECT_EQ(severity_name(S::Medium), "Medium");
    EXPECT_EQ(severity_name(S::High), "High");
    EXPECT_EQ(severity_name(S::Critical), "Critical");
    EXPECT_EQ(severity_name(static_cast<S>(4)), "");
    static_assert(sizeof(S) == 1);

    using F = kit::FiveLevelSeverity;
    const std::vector<std::string_view> five{"Info", "Low", "Medium", "High", "Critical"};
    for (std::uint8_t i = 0; i < 5; ++i) EXPECT_EQ(severity_name(static_cast<F>(i)), five[i]);
    EXPECT_EQ(severity_name(static_cast<F>(5)), "");
    static_assert(sizeof(F) == 1 && static_cast<int>(F::Low) == 1);
}

TEST(KitSeverity, JsonIsTheNameAndAnUnknownNameIsAnError) {
    using S = kit::Severity;
    using F = kit::FiveLevelSeverity;
    using Json = nlohmann::ordered_json;
    const std::vector<std::pair<S, std::string>> four{
        {S::Low, "\"Low\""}, {S::Medium, "\"Medium\""}, {S::High, "\"High\""}, {S::Critical, "\"Critical\""}};
    for (const auto& [level, text] : four) {
        EXPECT_EQ(Json(level).dump(), text);
        EXPECT_EQ(Json::parse(text).get<S>(), level) << text;
    }
    const std::vector<std::pair<F, std::string>> five{{F::Info, "\"Info\""},     {F::Low, "\"Low\""},
                                                      {F::Medium, "\"Medium\""}, {F::High, "\"High\""},
                                                      {F::Critical, "\"Critical\""}};
    for (const auto& [level, text] : five) {
        EXPECT_EQ(Json(level).dump(), text);
        EXPECT_EQ(Json::parse(text).get<F>(), level) << text;
    }
    // Inside a plain nlohmann::json too, not only the ordered form the records use.
    EXPECT_EQ((nlohmann::json{{"s", F::High}}.dump()), R"({"s":"High"})");

    // No level is made up for a name that is not one: not the first, not a number.
    for (const char* text : {R"("Info")", R"("critical")", R"("")", R"("Severe")", "0", "null"}) {
        EXPECT_THROW((void)Json::parse(text).get<S>(), nlohmann::json::exception) << text;
    }
    for (const char* text : {R"("info")", R"("Critical ")", "4", "true"}) {
        EXPECT_THROW((void)Json::parse(text).get<F>(), nlohmann::json::exception) << text;
    }
}

// A value past the last level (only reachable through a cast) has no name; written as "" it could
// never be read back, so writing it is the JSON library's error.
TEST(KitSeverity, WritingAValueWithoutANameIsAnError) {
    using S = kit::Severity;
    using F = kit::FiveLevelSeverity;
    using Json = nlohmann::ordered_json;
    for (const auto& [value, error] : std::vector<std::pair<std::uint8_t, std::string>>{
             {4, "[json.exception.other_error.501] severity value 4 has no name"},
             {255, "[json.exception.other_error.501] severity value 255 has no name"}}) {
        try {
            ADD_FAILURE() << Json(static_cast<S>(value)).dump();
        } catch (const nlohmann::json::exception& e) {
            EXPECT_EQ(std::string(e.what()), error);
        }
    }
    try {
        ADD_FAILURE() << nlohmann::json{{"s", static_cast<F>(5)}}.dump();
    } catch (const nlohmann::json::exception& e) {
        EXPECT_EQ(std::string(e.what()), "[json.exception.other_error.501] severity value 5 has no name");
    }
}

TEST(KitHash, SeededOncePerProcessAndConsistentAcrossKeyForms) {
    const kit::SeededHash h;
    EXPECT_EQ(kit::process_seed(), kit::process_seed());
    EXPECT_EQ(h(std::string("alpha")), h(std::string_view("alpha")));
    EXPECT_EQ(h(std::string("alpha")), h("alpha"));
    EXPECT_NE(h(std::string("alpha")), h(std::string("alphb")));
    EXPECT_EQ(h(std::uint32_t{7}), h(std::uint64_t{7}));
    EXPECT_NE(h(std::uint64_t{7}), h(std::uint64_t{8}));
    EXPECT_NE(h(std::uint64_t{0}), 0u);  // the seed enters integer hashes too
    EXPECT_EQ(h(std::pair<std::string, int>("a", 1)), h(std::pair<std::string, int>("a", 1)));
    EXPECT_NE(h(std::make_tuple(1, 2, 3, 4)), h(std::make_tuple(4, 3, 2, 1)));

    kit::Map<std::string, int> m;
    m.emplace("key", 1);
    EXPECT_EQ(m.find(std::string_view("key"))->second, 1);  // searched without building a string
    kit::Set<std::uint16_t> ports{22, 443};
    EXPECT_TRUE(ports.contains(443));
}

}  // namespace
