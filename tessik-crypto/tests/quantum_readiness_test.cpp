// The quantum-readiness assessor as its constructor leaves it: the protocol matrix, the algorithm
// cache's hot tier, the codec, and an accounting that records nothing for them.
#include "tessik_crypto/quantum_readiness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <tessik_core/metrics.hpp>

namespace {

namespace qr = tessik_crypto::quantum_readiness;
using tessik_core::tiered_cache::Tier;

TEST(QuantumReadiness, ProtocolTableFillsTheMatrix) {
    const auto m = std::make_shared<qr::QuantumReadiness>();
    m->matrix->read([](const auto& x) {
        // Equal lengths mean that no row was dropped and that no two rows were merged under the
        // same protocol and component.
        EXPECT_EQ(x.len(), qr::kProtocolExposure.size());
        for (const auto& row : qr::kProtocolExposure) {
            EXPECT_EQ(x.get(std::string(row.protocol), std::string(row.component)), row.score) << row.protocol << " / " << row.component;
        }
        // A pair that is not in the table stays absent. As the matrix's default is 0.0, contains
        // is what tells a missing pair from a score of zero.
        EXPECT_FALSE(x.contains("TLS 1.2", "X25519"));
        EXPECT_EQ(x.default_value(), 0.0);
    });
}

TEST(QuantumReadiness, AlgorithmTableFillsTheHotTierUnderLowerCasedKeys) {
    const auto m = std::make_shared<qr::QuantumReadiness>();
    const auto& cache = m->cache;
    // The three tiers add up to 5,000 entries: 1,909 + 1,180 + 1,911. The 31 rows take a small
    // part of the hot tier, so none has to move to the warm or cold one.
    EXPECT_EQ(cache.hot_capacity(), 1'909u);
    EXPECT_EQ(cache.warm_capacity(), 1'180u);
    EXPECT_EQ(cache.cold_capacity(), 1'911u);
    EXPECT_EQ(cache.len(Tier::Hot), 31u);
    EXPECT_EQ(cache.len(Tier::Warm), 0u);
    EXPECT_EQ(cache.len(Tier::Cold), 0u);
    // Each row is entered at a declared size of 40 bytes, so the total is 31 × 40 = 1,240 whatever
    // the length of its strings. A new row changes this figure and the count of 31.
    EXPECT_EQ(cache.total_bytes(), 1'240u);
    for (const auto& row : qr::kAlgorithmStrength) {
        std::string key(row.algorithm);
        // std::tolower is undefined for negative values other than EOF, and char may be signed,
        // hence the cast to unsigned char first.
        for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto info = cache.entry(Tier::Hot, key);
        // Ends the test when the entry is missing, as the checks below dereference info.
        ASSERT_TRUE(info.has_value()) << key;
        EXPECT_EQ(info->size, 40u);
        EXPECT_EQ(info->access_count, 1u);
        EXPECT_FALSE(info->compressed);
        EXPECT_EQ(cache.value(Tier::Hot, key),
                  (qr::AlgorithmInfo{row.classical_bits, row.quantum_bits, row.score, std::string(row.replacement)}))
            << key;
    }
    // These keys are written out by hand, so the check does not lean on the loop's own
    // lower-casing.
    for (const char* key : {"rsa-1024", "sha-3-256", "hmac-sha384", "blake2b"}) {
        EXPECT_TRUE(cache.entry(Tier::Hot, key).has_value()) << key;
    }
    // Names with capitals find nothing: the cache does not fold case, so a caller must lower-case
    // a name before the lookup.
    for (const char* key : {"RSA-1024", "SHA-3-256", "HMAC-SHA384", "BLAKE2b"}) {
        EXPECT_FALSE(cache.entry(Tier::Hot, key).has_value()) << key;
    }
}

// The cold tier would keep a value as an array of its four members in order; a score that is not
// finite becomes null.
TEST(QuantumReadiness, CachedValueSerialisesAsAnArray) {
    // The text can be compared exactly because the JSON library prints a double in a short form
    // that reads back to the same value, here 0.4.
    EXPECT_EQ(nlohmann::ordered_json(qr::AlgorithmInfo{128, 64, 0.4, "AES-256"}).dump(), R"([128,64,0.4,"AES-256"])");
    const qr::AlgorithmInfo nan{1, 2, std::numeric_limits<double>::quiet_NaN(), "x"};
    EXPECT_EQ(nlohmann::ordered_json(nan).dump(), R"([1,2,null,"x"])");
}

TEST(QuantumReadiness, CodecAndLists) {
    const auto m = std::make_shared<qr::QuantumReadiness>();
    // The codec is optional, so its presence must be settled before the dereference below.
    ASSERT_TRUE(m->codec.has_value());
    m->codec->read([](const auto& c) {
        EXPECT_EQ(c.k(), 64u);
        EXPECT_EQ(c.dim(), 4u);
        // The capacity already equals k while trained() is still false.
        EXPECT_EQ(c.codebook().capacity(), 64u);
        EXPECT_FALSE(c.trained());
    });
    EXPECT_FALSE(m->compressed.has_value());  // the audit list stands in its place
    EXPECT_TRUE(m->audits.read([](const auto& a) { return a.empty(); }));
    EXPECT_EQ(m->counters, (tessik_core::kit::Counters<6>{}));
}

// The rows were inserted before the accounting was attached, so none is counted against it.
TEST(QuantumReadiness, AccountingRecordsNothing) {
    auto metrics = tessik_core::MemoryMetrics::create(512 * tessik_core::metrics::MiB);
    const auto m = std::make_shared<qr::QuantumReadiness>();
    m->with_metrics(metrics);
    const auto report = metrics->report();
    ASSERT_EQ(report.components.size(), 3u);
    for (const auto& c : report.components) {
        EXPECT_EQ(c.current, 0u) << c.name;
        EXPECT_EQ(c.peak, 0u) << c.name;
        EXPECT_EQ(c.allocations, 0u) << c.name;
        EXPECT_EQ(c.violations, 0u) << c.name;
    }
    EXPECT_EQ(report.total_used, 0u);
    EXPECT_EQ(m->cache.name(), "quantum_algo_cache");
    // The cache keeps its own byte count, still 31 × 40, so it stands 1,240 above
    // report.total_used.
    EXPECT_EQ(m->cache.total_bytes(), 1'240u);
    EXPECT_EQ(m->cache.len(Tier::Hot), 31u);
}

}  // namespace
