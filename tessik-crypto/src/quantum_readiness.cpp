#include "tessik_crypto/quantum_readiness.hpp"

#include <tessik_core/text.hpp>

namespace tessik_crypto::quantum_readiness {

TESSIK_START_UP QuantumReadiness::QuantumReadiness() {
    matrix->write([](auto& m) {
        for (const auto& row : kProtocolExposure) m.set(std::string(row.protocol), std::string(row.component), row.score);
    });
    // The names are ASCII (a test holds them to it), so their ASCII lower case is their full one.
    for (const auto& row : kAlgorithmStrength) {
        cache.insert_to_hot(tessik_core::text::ascii_lower(row.algorithm),
                            AlgorithmInfo{row.classical_bits, row.quantum_bits, row.score, std::string(row.replacement)},
                            kAlgorithmEntrySize);
    }
}

}  // namespace tessik_crypto::quantum_readiness
