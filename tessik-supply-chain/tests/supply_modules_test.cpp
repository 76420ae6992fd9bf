// The supply-chain modules' built-in sets and list as their constructors load them; none of them
// takes the accounting.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tessik_supply_chain/artifact_verifier.hpp"
#include "tessik_supply_chain/build_integrity.hpp"
#include "tessik_supply_chain/dependency_scanner.hpp"
#include "tessik_supply_chain/license_checker.hpp"
#include "tessik_supply_chain/sbom_manager.hpp"

namespace {

namespace sc = tessik_supply_chain;

// The parameter `m` has a dependent type, so a module without a matching `with_metrics` makes this
// false instead of stopping the build.
template <typename M>
constexpr bool takes_accounting = requires(M& m) { m.with_metrics(nullptr); };
// Checked at compile time: a module that gains a `with_metrics` accepting a null pointer breaks
// the build of this test.
static_assert(!takes_accounting<sc::sbom_manager::SbomManager>);
static_assert(!takes_accounting<sc::license_checker::LicenseChecker>);
static_assert(!takes_accounting<sc::artifact_verifier::ArtifactVerifier>);
static_assert(!takes_accounting<sc::build_integrity::BuildIntegrity>);
static_assert(!takes_accounting<sc::dependency_scanner::DependencyScanner>);

// Membership is the whole text, case-sensitive.
TEST(SupplyModules, RestrictedLicences) {
    const auto m = std::make_shared<sc::license_checker::LicenseChecker>();
    m->restricted.read([](const auto& set) {
        // The set drops duplicates, so a size of 12 also shows that no identifier was loaded
        // twice.
        EXPECT_EQ(set.size(), 12u);
        for (const char* in : {"GPL-2.0", "BSL-1.1", "CC-BY-NC-ND-4.0"}) EXPECT_TRUE(set.contains(in)) << in;
        // Each of these is a near miss: a different licence with a similar name, another case, a
        // trailing space and a bare prefix. A lookup that trimmed, folded case or matched by
        // prefix would fail here.
        for (const char* out : {"LGPL-2.1", "gpl-2.0", "GPL-2.0 ", "GPL"}) EXPECT_FALSE(set.contains(out)) << out;
    });
}

TEST(SupplyModules, TrustedBuilders) {
    const auto m = std::make_shared<sc::artifact_verifier::ArtifactVerifier>();
    m->trusted_builders.read([](const auto& set) {
        EXPECT_EQ(set.size(), 7u);
        for (const char* in : {"circleci", "github-actions", "gpg-release-key"}) EXPECT_TRUE(set.contains(in)) << in;
        for (const char* out : {"CircleCI", "github", "travis-ci"}) EXPECT_FALSE(set.contains(out)) << out;
    });
    // The constructor loads the builders alone; artifacts start out empty.
    EXPECT_TRUE(m->artifacts.read([](const auto& a) { return a.empty(); }));
}

TEST(SupplyModules, VulnerabilityListInTableOrder) {
    using sc::dependency_scanner::VulnEntry;
    const auto m = std::make_shared<sc::dependency_scanner::DependencyScanner>();
    m->vulnerabilities.read([](const auto& list) {
        const auto& rows = sc::dependency_scanner::kVulnerabilities;
        // A fatal check, because the loop below indexes `list` by the table's length. It leaves
        // just this lambda, so the check on `dependencies` after it still runs.
        ASSERT_EQ(list.size(), rows.size());
        // Shows that the loader takes exactly the room it needs. Growth by doubling would
        // typically end at 16 for these 15 rows.
        EXPECT_EQ(list.capacity(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            // The extra parentheses keep the macro from splitting the braced value at its commas.
            // Comparing by index tests the order as well as the four fields.
            EXPECT_EQ(list[i], (VulnEntry{std::string(r.package), std::string(r.version), std::string(r.cve), r.level}))
                << i;
        }
    });
    EXPECT_TRUE(m->dependencies.read([](const auto& d) { return d.empty(); }));
}

}  // namespace
