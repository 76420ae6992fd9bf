// The self-protection shares: the two with an empty value of 100 count in opposite directions, and
// the update share is a fraction, not a percentage.
#include "tessik_selfprotect/anti_tampering.hpp"
#include "tessik_selfprotect/binary_integrity.hpp"
#include "tessik_selfprotect/config_protection.hpp"
#include "tessik_selfprotect/secure_updates.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

namespace {

namespace sp = tessik_selfprotect;
namespace kit = tessik_core::kit;

// Every ordered comparison with NaN is false, so it can fall neither below nor above a threshold.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs the module's own scoring rule, fetched through its computation, on the bare values. All
// inputs share one name, so only the numbers can tell them apart.
template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("check", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

TEST(ProtectionScores, SharesOverTheCasesOfEachModule) {
    const sp::binary_integrity::BinaryIntegrity binaries;
    const sp::config_protection::ConfigProtection configs;
    const sp::secure_updates::SecureUpdates updates;
    const sp::anti_tampering::AntiTampering watchdog;

    // Without inputs there is nothing to divide by, so each rule returns its configured empty
    // value or, where none is set, 0.
    EXPECT_EQ(score(binaries, {}), 100.0);
    EXPECT_EQ(score(configs, {}), 100.0);
    EXPECT_EQ(score(updates, {}), 0.0);
    EXPECT_EQ(score(watchdog, {}), 0.0);

    // One half counts in neither direction.
    EXPECT_DOUBLE_EQ(score(binaries, {0.2, 0.5, 0.8}), 100.0 / 3);
    // Only 0.8 lies above one half here, whereas only 0.2 lies below it for the binaries.
    EXPECT_DOUBLE_EQ(score(configs, {0.2, 0.5, 0.8}), 100.0 / 3);
    // NaN still counts in the total: 0.1 is the one value below one half, out of two, which gives
    // 50.
    EXPECT_EQ(score(binaries, {kNaN, 0.1}), 50.0);

    // The threshold itself counts: 1.0 and 2.0 reach it, two of four, hence 0.5.
    EXPECT_EQ(score(updates, {1.0, 0.5, 2.0, 0.9}), 0.5);
    EXPECT_EQ(score(watchdog, {0.0, 3.0}), 50.0);
}

TEST(ProtectionScores, FoldsAndStreamSizes) {
    const sp::secure_updates::SecureUpdates updates;
    updates.stream.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 64u);
        // A copy of the accumulator is folded, so the module's own state stays as it was built.
        // From 0, the first 1.0 gives 0.1, and the second gives 0.1 + 0.9 * 0.1 = 0.19.
        double acc = s.accumulated();
        const std::vector<double> batch{1.0, 1.0};
        s.reducer()(acc, std::span<const double>(batch));
        EXPECT_DOUBLE_EQ(acc, 0.19);
    });
    // The module's history limit arrives as the cap on the computation's inputs.
    updates.computation.read([](const auto& c) { EXPECT_EQ(c.max_inputs(), 1'024u); });

    const sp::anti_tampering::AntiTampering watchdog;
    watchdog.stream.read([](const auto& s) {
        auto summary = s.accumulated();
        const std::vector<std::uint64_t> three{1, 2, 3}, five{1, 2, 3, 4, 5};
        s.reducer()(summary, std::span<const std::uint64_t>(three));
        // The second batch adds to the first instead of replacing it, so the count is 3 + 5 = 8.
        s.reducer()(summary, std::span<const std::uint64_t>(five));
        EXPECT_EQ(summary.count, 8u);
        EXPECT_EQ(summary.tampering, 0u);
    });
}

}  // namespace
