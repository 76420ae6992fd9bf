// The quantum-readiness assessor's two reference tables, as typed in.
#include "tessik_crypto/quantum_readiness.hpp"

#include <gtest/gtest.h>

#include <tessik_testing/golden.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

namespace qr = tessik_crypto::quantum_readiness;

// Each lambda fixes the columns of a row and their order, so adding, dropping or moving one
// changes what is compared, just as an edited score does. A deliberate change to a table needs the
// same change in the fixture.
TEST(CryptoTables, MatchTheFixture) {
    golden::Tables tables;
    tables.add_all("protocol_exposure", qr::kProtocolExposure, [](const qr::ProtocolExposure& r) {
        return golden::row(r.protocol, r.component, r.score, r.replacement);
    });
    tables.add_all("algorithm_strength", qr::kAlgorithmStrength, [](const qr::AlgorithmStrength& r) {
        return golden::row(r.family, r.algorithm, r.score, r.classical_bits, r.quantum_bits, r.replacement);
    });
    golden::expect_fixture(tables, "crypto_tables.txt");
}

// The set merges repeated pairs while the map counts rows. The per-protocol counts add up to 24,
// the same as the number of distinct pairs, so no pair occurs twice.
TEST(QuantumTables, ProtocolExposureRowsAndPairs) {
    const auto& rows = qr::kProtocolExposure;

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

// The cache keys are the names lower-cased as ASCII: that is sound only while every name is ASCII,
// and they must stay distinct.
TEST(QuantumTables, AlgorithmNamesAreAsciiAndDistinctLowerCased) {
    // Names that differ in case alone would collapse into one key here, and in the cache one row
    // would then take the other's place.
    std::set<std::string> keys;
    for (const auto& r : qr::kAlgorithmStrength) {
        EXPECT_TRUE(std::ranges::all_of(r.algorithm, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << r.algorithm;
        std::string key(r.algorithm);
        // The lambda takes unsigned char so that std::tolower never receives a negative value.
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::tolower(c); });
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 31u);
}

// Comparing the two conditions for equality checks both directions: a zero score needs the
// resistant marker, and the marker needs a zero score. With 31 rows, 10 at zero leave 21 with a
// score above or below it.
TEST(QuantumTables, ZeroScoresAreExactlyTheResistantRows) {
    int zero = 0;
    for (const auto& r : qr::kAlgorithmStrength) {
        EXPECT_EQ(r.score == 0.0, r.replacement == qr::kAlreadyResistant) << r.algorithm;
        zero += r.score == 0.0 ? 1 : 0;
    }
    EXPECT_EQ(zero, 10);
}

}  // namespace
