#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tessik_core/diagnostics.hpp>

#include <gtest/gtest.h>

#include "tessik_privacy/pii_scanner.hpp"

namespace {

using namespace tessik_privacy::pii_scanner;
using tessik_privacy::types::Severity;

TEST(PiiScanner, CompilesTheWholeTableInOrder) {
    PiiScanner scanner;
    const auto& patterns = scanner.patterns();
    ASSERT_EQ(patterns.size(), builtin_patterns.size());
    EXPECT_TRUE(scanner.skipped.entries().empty());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const auto& row = builtin_patterns[i];
        const auto& p = patterns[i];
        EXPECT_EQ(p.name, row.name);
        EXPECT_EQ(p.regex.pattern(), row.pattern);
        EXPECT_EQ(p.category, row.category);
        EXPECT_EQ(p.confidence, row.confidence);
        EXPECT_EQ(p.pii_type, row.pii_type);
        EXPECT_EQ(p.severity, row.severity);
        EXPECT_EQ(p.country, row.country);
        EXPECT_EQ(p.validator, row.validator);
    }
    EXPECT_TRUE(scanner.detections.copy().empty());
    EXPECT_TRUE(scanner.alerts().empty());
    EXPECT_EQ(scanner.metrics, nullptr);
    EXPECT_EQ(scanner.cache.name(), "");
}

TEST(PiiScanner, ARowThatDoesNotCompileIsSkippedWithOneWarning) {
    PiiScanner scanner;
    std::vector<std::pair<std::string, std::string>> warnings;
    tessik_core::set_warning_sink([&](std::string_view target, std::string_view message) {
        warnings.emplace_back(std::string(target), std::string(message));
    });
    scanner.add_pattern("Broken", "(unclosed", PiiCategory::Credential, 0.5, "token", Severity::Low, std::nullopt,
                        nullptr);
    EXPECT_EQ(scanner.patterns().size(), 40u);
    const auto skipped = scanner.skipped.entries();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].rule, "Broken");
    EXPECT_FALSE(skipped[0].message.empty());
    tessik_core::set_warning_sink(nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, "tessik_privacy::pii_scanner");
    EXPECT_EQ(warnings[0].second, "Failed to compile PII regex 'Broken': " + skipped[0].message);

    scanner.add_pattern("Extra", R"(\bX\d+\b)", PiiCategory::Credential, 0.5, "token", Severity::Low, "ZZ",
                        always_valid);
    ASSERT_EQ(scanner.patterns().size(), 41u);
    EXPECT_EQ(scanner.patterns().back().name, "Extra");
}

}  // namespace
