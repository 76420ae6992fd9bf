#include <string>

#include <gtest/gtest.h>

#include "tessik_privacy/pii_scanner.hpp"

namespace {

using namespace tessik_privacy::pii_scanner;
using tessik_privacy::types::Severity;

TEST(PiiScanner, CompilesTheWholeTableInOrder) {
    PiiScanner scanner;
    const auto& patterns = scanner.patterns();
    ASSERT_EQ(patterns.size(), builtin_patterns.size());
    EXPECT_TRUE(scanner.skipped().empty());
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
        EXPECT_EQ(p.validator.has_value(), row.validator != nullptr);
    }
    EXPECT_TRUE(scanner.detections.copy().empty());
    EXPECT_TRUE(scanner.alerts().empty());
    EXPECT_EQ(scanner.metrics, nullptr);
    EXPECT_EQ(scanner.cache.name(), "");
}

TEST(PiiScanner, ARowThatDoesNotCompileIsSkipped) {
    PiiScanner scanner;
    scanner.add_pattern("Broken", "(unclosed", PiiCategory::Credential, 0.5, "token", Severity::Low, std::nullopt,
                        std::nullopt);
    EXPECT_EQ(scanner.patterns().size(), 40u);
    ASSERT_EQ(scanner.skipped().size(), 1u);
    EXPECT_EQ(scanner.skipped()[0].rule, "Broken");
    EXPECT_FALSE(scanner.skipped()[0].message.empty());

    scanner.add_pattern("Extra", R"(\bX\d+\b)", PiiCategory::Credential, 0.5, "token", Severity::Low, "ZZ",
                        always_valid);
    ASSERT_EQ(scanner.patterns().size(), 41u);
    EXPECT_EQ(scanner.patterns().back().name, "Extra");
}

}  // namespace
