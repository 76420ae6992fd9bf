// The quantum-readiness assessor's two reference tables, as typed in.
#include "tessik_crypto/quantum_readiness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

namespace qr = tessik_crypto::quantum_readiness;

bool same(const qr::ProtocolExposure& a, const qr::ProtocolExposure& b) {
    return a.protocol == b.protocol && a.component == b.component && a.score == b.score &&
           a.replacement == b.replacement;
}
bool same(const qr::AlgorithmStrength& a, const qr::AlgorithmStrength& b) {
    return a.family == b.family && a.algorithm == b.algorithm && a.score == b.score &&
           a.classical_bits == b.classical_bits && a.quantum_bits == b.quantum_bits && a.replacement == b.replacement;
}

TEST(QuantumTables, ProtocolExposureRowsAndPairs) {
    const auto& rows = qr::kProtocolExposure;
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_TRUE(same(rows.front(), {"TLS 1.2", "RSA key exchange", 1.0, "Hybrid ML-KEM + ECDH"}));
    EXPECT_TRUE(same(rows.back(), {"HPKE", "X25519", 0.9, "ML-KEM-768"}));

    std::set<std::pair<std::string_view, std::string_view>> pairs;
    std::map<std::string_view, int> per_protocol;
    for (const auto& r : rows) {
        pairs.emplace(r.protocol, r.component);
        per_protocol[r.protocol] += 1;
        EXPECT_NE(r.score, 0.0) << r.protocol << " / " << r.component;  // every row reaches the matrix
    }
    EXPECT_EQ(pairs.size(), 24u);
    EXPECT_EQ(per_protocol, (std::map<std::string_view, int>{{"Code Signing", 2}, {"DNSSEC", 2}, {"HPKE", 1},
                                                             {"IPSec/IKEv2", 3}, {"JWT/JWS", 2}, {"PGP/GPG", 2},
                                                             {"S/MIME", 2}, {"SSH", 4}, {"TLS 1.2", 3},
                                                             {"TLS 1.3", 3}}));
}

TEST(QuantumTables, AlgorithmStrengthRows) {
    const auto& rows = qr::kAlgorithmStrength;
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_TRUE(same(rows.front(), {"RSA", "RSA-1024", 1.0, 80, 0, "ML-KEM-768 + ML-DSA-65"}));
    EXPECT_TRUE(same(rows.back(), {"HMAC", "HMAC-SHA384", 0.0, 384, 192, "Already quantum-resistant"}));
    EXPECT_TRUE(same(rows[27], {"SHA", "BLAKE2b", 0.0, 256, 128, "Already quantum-resistant"}));
}

// The cache keys are the names lower-cased as ASCII: that is sound only while every name is ASCII,
// and they must stay distinct.
TEST(QuantumTables, AlgorithmNamesAreAsciiAndDistinctLowerCased) {
    std::set<std::string> keys;
    for (const auto& r : qr::kAlgorithmStrength) {
        EXPECT_TRUE(std::ranges::all_of(r.algorithm, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << r.algorithm;
        std::string key(r.algorithm);
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::tolower(c); });
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 31u);
}

TEST(QuantumTables, ZeroScoresAreExactlyTheResistantRows) {
    int zero = 0;
    for (const auto& r : qr::kAlgorithmStrength) {
        EXPECT_EQ(r.score == 0.0, r.replacement == qr::kAlreadyResistant) << r.algorithm;
        zero += r.score == 0.0 ? 1 : 0;
    }
    EXPECT_EQ(zero, 10);
}

}  // namespace
