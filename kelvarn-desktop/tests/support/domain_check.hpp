#pragma once
// The checks every domain test makes, from one table of rows per domain: each module's components,
// budgets, cache name, capacity split and alert list, built exactly as the catalogue builds it, and
// the domain as the bootstrap builds it (its sources in order, its held modules, its accounting).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/metrics.hpp>
#include <tessik_core/tiered_cache.hpp>

#include "tessik/backend.hpp"
#include "tessik/catalogue.hpp"

namespace domain_check {

struct Component {
    std::string name;
    std::uint64_t budget;
    friend bool operator<(const Component& a, const Component& b) { return a.name < b.name; }
    friend bool operator==(const Component&, const Component&) = default;
    friend void PrintTo(const Component& c, std::ostream* os) { *os << "{\"" << c.name << "\", " << c.budget << "}"; }
};

struct Row {
    std::string display;                // the source's display name (a held module: the module's own name)
    std::vector<Component> components;  // empty: the module takes no accounting
    std::string cache_name;             // empty: no cache, or an unnamed one
    std::size_t capacity;               // 0: no cache
    bool alerts = true;                 // whether the module keeps an alert list
    bool held = false;                  // kept alive by the backend rather than an alert source
};
using Rows = std::vector<Row>;

inline std::set<Component> registered(const tessik_core::MemoryMetrics& metrics) {
    std::set<Component> out;
    for (const auto& c : metrics.report().components) out.insert({c.name, c.budget});
    return out;
}

// One domain built on its own, with the accounting it registered into.
struct Built {
    Built(std::string_view key, std::string_view display, app_lib::tessik::DomainCatalogue catalogue)
        : lists(app_lib::tessik::build_domain(key, display, catalogue, metrics)) {}
    tessik_core::MetricsHandle metrics = tessik_core::MemoryMetrics::create(app_lib::tessik::kMemoryBudget);
    app_lib::tessik::DomainLists lists;
};

struct Totals {
    std::size_t components = 0;
    std::uint64_t bytes = 0;
};

// The domain's row, its alert sources in table order with empty feeds, its held modules, and exactly
// the rows' components registered with nothing used. Answers what the rows add up to: the distinct
// components, and the bytes of every registration.
inline Totals expect_domain(const Built& built, std::string_view key, std::string_view display, const Rows& rows) {
    const auto held = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.held; }));
    EXPECT_EQ(built.lists.domains,
              (std::vector<app_lib::tessik::DomainStatus>{{std::string(key), std::string(display), true, rows.size()}}));
    EXPECT_EQ(built.lists.engines.size(), held);
    const auto& sources = built.lists.alert_sources;
    EXPECT_EQ(sources.size(), rows.size() - held);
    std::set<Component> expected;
    Totals totals;
    std::size_t source = 0;
    for (const auto& row : rows) {
        for (const auto& c : row.components) {
            // A name registered again replaces the earlier entry, as the accounting does.
            expected.erase(c);
            expected.insert(c);
            totals.bytes += c.budget;
        }
        if (row.held || source >= sources.size()) continue;
        EXPECT_EQ(sources[source].domain, key);
        EXPECT_EQ(sources[source].name, row.display);
        EXPECT_TRUE(sources[source].fetch().empty()) << row.display;
        ++source;
    }
    const auto got = registered(*built.metrics);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(built.metrics->total_used(), 0u);
    totals.components = got.size();
    return totals;
}

// A domain's key, display name and catalogue, its rows, and what they add up to.
struct Domain {
    std::string key;
    std::string display;
    app_lib::tessik::DomainCatalogue catalogue;
    const Rows& rows;
    std::size_t components;  // distinct names registered
    std::uint64_t bytes;     // every registration's budget
};

// Each domain built on its own, checked by expect_domain against its rows and totals; a domain
// without held modules builds no engines.
inline void expect_domains(const std::vector<Domain>& domains) {
    for (const auto& d : domains) {
        SCOPED_TRACE(d.key);
        const Built built(d.key, d.display, d.catalogue);
        const auto totals = expect_domain(built, d.key, d.display, d.rows);
        if (std::none_of(d.rows.begin(), d.rows.end(), [](const Row& r) { return r.held; })) {
            EXPECT_TRUE(built.lists.engines.empty());
        }
        EXPECT_EQ(totals.components, d.components);
        EXPECT_EQ(totals.bytes, d.bytes);
    }
}

inline const Row& row(const Rows& rows, std::string_view display) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.display == display; });
    if (it == rows.end()) throw std::invalid_argument("no row " + std::string(display));
    return *it;
}

// A module type's own accounting, cache and alert list, checked through one built as the catalogue
// builds it.
template <typename M, typename... Args>
void check_module(const Row& row, Args... args) {
    SCOPED_TRACE(row.display);
    auto metrics = tessik_core::MemoryMetrics::create(app_lib::tessik::kMemoryBudget);
    auto module = std::make_shared<M>(args...);
    if constexpr (requires { module->with_metrics(metrics); }) {
        ASSERT_FALSE(row.components.empty());
        module->with_metrics(metrics);
        EXPECT_EQ(registered(*metrics), std::set<Component>(row.components.begin(), row.components.end()));
    } else {
        EXPECT_TRUE(row.components.empty());
    }
    if constexpr (requires { module->cache.hot_capacity(); }) {
        const auto split = tessik_core::tiered_cache::split_capacity(row.capacity);
        EXPECT_EQ(module->cache.hot_capacity(), split.hot);
        EXPECT_EQ(module->cache.warm_capacity(), split.warm);
        EXPECT_EQ(module->cache.cold_capacity(), split.cold);
        EXPECT_EQ(module->cache.name(), row.cache_name);
        EXPECT_EQ(module->cache.has_metrics(), !row.components.empty());
        // An empty cache has reserved nothing; one its constructor filled holds its rows in the hot tier.
        using tessik_core::tiered_cache::Tier;
        if (module->cache.len(Tier::Hot) == 0) {
            EXPECT_EQ(module->cache.reserved(Tier::Hot), 0u);
        }
    } else {
        EXPECT_EQ(row.capacity, 0u);
    }
    if constexpr (requires { module->alerts(); }) {
        EXPECT_TRUE(row.alerts);
        EXPECT_TRUE(module->alerts().empty());
    } else {
        EXPECT_FALSE(row.alerts);
    }
}

}  // namespace domain_check
