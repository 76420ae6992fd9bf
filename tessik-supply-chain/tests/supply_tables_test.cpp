// The supply-chain library's built-in tables, as typed in.
#include "tessik_supply_chain/artifact_verifier.hpp"
#include "tessik_supply_chain/dependency_scanner.hpp"
#include "tessik_supply_chain/license_checker.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

namespace {

namespace ds = tessik_supply_chain::dependency_scanner;

bool same(const ds::VulnRow& a, const ds::VulnRow& b) {
    return a.package == b.package && a.version == b.version && a.cve == b.cve && a.level == b.level;
}

TEST(SupplyTables, VulnerabilityRows) {
    const auto& rows = ds::kVulnerabilities;
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_TRUE(same(rows.front(), {"log4j-core", "2.17.1", "CVE-2021-44228", 4}));
    EXPECT_TRUE(same(rows.back(), {"hyper", "0.14.24", "CVE-2023-26964", 2}));
    EXPECT_TRUE(same(rows[12], {"golang.org/x/net", "0.7.0", "CVE-2022-41723", 3}));
    EXPECT_EQ(rows[12].package.size(), 16u);

    std::set<std::string_view> packages;
    std::map<int, int> levels;
    for (const auto& r : rows) {
        packages.insert(r.package);
        levels[r.level] += 1;
    }
    EXPECT_EQ(packages.size(), 15u);
    EXPECT_EQ(levels, (std::map<int, int>{{2, 4}, {3, 7}, {4, 4}}));
}

TEST(SupplyTables, LicencesAndBuildersDistinctInOrder) {
    const auto& licences = tessik_supply_chain::license_checker::kRestrictedLicences;
    EXPECT_EQ(licences.front(), "GPL-2.0");
    EXPECT_EQ(licences.back(), "BSL-1.1");
    EXPECT_EQ(std::set<std::string_view>(licences.begin(), licences.end()).size(), 12u);

    const auto& builders = tessik_supply_chain::artifact_verifier::kTrustedBuilders;
    EXPECT_EQ(builders.front(), "github-actions");
    EXPECT_EQ(builders.back(), "gpg-release-key");
    EXPECT_EQ(std::set<std::string_view>(builders.begin(), builders.end()).size(), 7u);
}

}  // namespace
