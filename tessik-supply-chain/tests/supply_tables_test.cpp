// The supply-chain library's built-in tables, as typed in.
#include "tessik_supply_chain/artifact_verifier.hpp"
#include "tessik_supply_chain/dependency_scanner.hpp"
#include "tessik_supply_chain/license_checker.hpp"

#include <gtest/gtest.h>

#include <tessik_testing/golden.hpp>

#include <map>
#include <set>
#include <string_view>

namespace {

namespace ds = tessik_supply_chain::dependency_scanner;

// Compares the three tables with a stored text fixture, so an intended change to a table needs the
// same change in the fixture.
TEST(SupplyChainTables, MatchTheFixture) {
    golden::Tables tables;
    tables.add_all("vulnerabilities", ds::kVulnerabilities,
                   [](const ds::VulnRow& r) { return golden::row(r.package, r.version, r.cve, r.level); });
    tables.add_all("restricted_licences", tessik_supply_chain::license_checker::kRestrictedLicences);
    tables.add_all("trusted_builders", tessik_supply_chain::artifact_verifier::kTrustedBuilders);
    golden::expect_fixture(tables, "supply_chain_tables.txt");
}

TEST(SupplyTables, VulnerabilityPackagesAndLevels) {
    const auto& rows = ds::kVulnerabilities;
    // Row 12, counted from zero, is `golang.org/x/net`: 10 characters for the host, 3 for `/x/`
    // and 3 for `net`. A cut or moved entry shows up here.
    EXPECT_EQ(rows[12].package.size(), 16u);

    std::set<std::string_view> packages;
    std::map<int, int> levels;
    for (const auto& r : rows) {
        packages.insert(r.package);
        // A level seen for the first time starts at zero, so no setup is needed.
        levels[r.level] += 1;
    }
    // As many distinct names as rows, so no package is listed twice.
    EXPECT_EQ(packages.size(), 15u);
    // Four rows at level 2, seven at 3 and four at 4 add up to the 15 rows; changing one row's
    // level upsets two of these counts.
    EXPECT_EQ(levels, (std::map<int, int>{{2, 4}, {3, 7}, {4, 4}}));
}

TEST(SupplyTables, LicencesAndBuildersDistinct) {
    const auto& licences = tessik_supply_chain::license_checker::kRestrictedLicences;
    // Duplicates collapse in the set, so a repeated entry would bring the size below 12.
    EXPECT_EQ(std::set<std::string_view>(licences.begin(), licences.end()).size(), 12u);

    const auto& builders = tessik_supply_chain::artifact_verifier::kTrustedBuilders;
    EXPECT_EQ(std::set<std::string_view>(builders.begin(), builders.end()).size(), 7u);
}

}  // namespace
