#pragma once
// How exposed protocols and algorithms are to a quantum attacker, and what replaces them: the two
// reference tables of the quantum-readiness assessor.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_crypto/types.hpp"

namespace tessik_crypto::quantum_readiness {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// A protocol's cryptographic component, its exposure score and its post-quantum replacement.
struct ProtocolExposure {
    std::string_view protocol;
    std::string_view component;
    double score = 0.0;
    std::string_view replacement;
};

inline constexpr std::array<ProtocolExposure, 24> kProtocolExposure{{
    {"TLS 1.2", "RSA key exchange", 1.0, "Hybrid ML-KEM + ECDH"},
    {"TLS 1.2", "ECDHE key exchange", 0.95, "Hybrid ML-KEM + ECDH"},
    {"TLS 1.2", "RSA certificate", 0.95, "ML-DSA certificate"},
    {"TLS 1.3", "ECDHE key exchange", 0.9, "Hybrid ML-KEM + X25519"},
    {"TLS 1.3", "X25519 key exchange", 0.9, "Hybrid ML-KEM + X25519"},
    {"TLS 1.3", "Ed25519 certificate", 0.85, "ML-DSA-65 certificate"},
    {"SSH", "RSA host key", 0.95, "ML-DSA host key"},
    {"SSH", "Ed25519 host key", 0.9, "ML-DSA-65 host key"},
    {"SSH", "ECDH key exchange", 0.9, "ML-KEM-768 key exchange"},
    {"SSH", "Curve25519 key exchange", 0.9, "ML-KEM-768 key exchange"},
    {"IPSec/IKEv2", "DH group 14", 0.95, "ML-KEM-768"},
    {"IPSec/IKEv2", "ECDH P-256", 0.9, "ML-KEM-768"},
    {"IPSec/IKEv2", "RSA certificate", 0.95, "ML-DSA certificate"},
    {"S/MIME", "RSA encryption", 1.0, "ML-KEM-768"},
    {"S/MIME", "RSA signature", 0.95, "ML-DSA-65"},
    {"PGP/GPG", "RSA-2048", 0.95, "ML-DSA-65 + ML-KEM-768"},
    {"PGP/GPG", "ECC (cv25519)", 0.9, "ML-KEM-768"},
    {"DNSSEC", "RSA-2048", 0.95, "SLH-DSA-128f"},
    {"DNSSEC", "ECDSA P-256", 0.9, "ML-DSA-44"},
    {"Code Signing", "RSA-2048", 0.95, "ML-DSA-65"},
    {"Code Signing", "ECDSA P-256", 0.9, "ML-DSA-65"},
    {"JWT/JWS", "RS256", 0.95, "ML-DSA-65"},
    {"JWT/JWS", "ES256", 0.9, "ML-DSA-65"},
    {"HPKE", "X25519", 0.9, "ML-KEM-768"},
}};

// An algorithm's exposure score, its strength in bits against a classical and a quantum attacker,
// and its recommended replacement.
struct AlgorithmStrength {
    std::string_view family;
    std::string_view algorithm;
    double score = 0.0;
    std::uint32_t classical_bits = 0;
    std::uint32_t quantum_bits = 0;
    std::string_view replacement;
};

// The replacement text of every algorithm that needs none.
inline constexpr std::string_view kAlreadyResistant = "Already quantum-resistant";

inline constexpr std::array<AlgorithmStrength, 31> kAlgorithmStrength{{
    {"RSA", "RSA-1024", 1.0, 80, 0, "ML-KEM-768 + ML-DSA-65"},
    {"RSA", "RSA-2048", 0.95, 112, 0, "ML-KEM-768 + ML-DSA-65"},
    {"RSA", "RSA-3072", 0.9, 128, 0, "ML-KEM-1024 + ML-DSA-87"},
    {"RSA", "RSA-4096", 0.85, 152, 0, "ML-KEM-1024 + ML-DSA-87"},
    {"RSA", "RSA-8192", 0.75, 200, 0, "ML-KEM-1024 + ML-DSA-87"},
    {"ECC", "P-256", 0.95, 128, 0, "ML-KEM-768"},
    {"ECC", "P-384", 0.9, 192, 0, "ML-KEM-1024"},
    {"ECC", "P-521", 0.85, 256, 0, "ML-KEM-1024"},
    {"ECC", "Curve25519", 0.9, 128, 0, "ML-KEM-768"},
    {"ECC", "Ed25519", 0.9, 128, 0, "ML-DSA-65"},
    {"ECC", "Ed448", 0.85, 224, 0, "ML-DSA-87"},
    {"DH", "DH-2048", 0.95, 112, 0, "ML-KEM-768"},
    {"DH", "DH-3072", 0.9, 128, 0, "ML-KEM-1024"},
    {"DH", "ECDH-P256", 0.95, 128, 0, "ML-KEM-768"},
    {"DH", "ECDH-P384", 0.9, 192, 0, "ML-KEM-1024"},
    {"DSA", "DSA-2048", 0.95, 112, 0, "ML-DSA-65"},
    {"DSA", "DSA-3072", 0.9, 128, 0, "ML-DSA-87"},
    {"AES", "AES-128", 0.4, 128, 64, "AES-256"},
    {"AES", "AES-192", 0.15, 192, 96, "AES-256"},
    {"AES", "AES-256", 0.0, 256, 128, "Already quantum-resistant"},
    {"ChaCha", "ChaCha20", 0.0, 256, 128, "Already quantum-resistant"},
    {"SHA", "SHA-1", 0.8, 80, 40, "SHA-3-256"},
    {"SHA", "SHA-256", 0.1, 128, 85, "SHA-3-256 or SHA-512"},
    {"SHA", "SHA-384", 0.0, 192, 128, "Already quantum-resistant"},
    {"SHA", "SHA-512", 0.0, 256, 170, "Already quantum-resistant"},
    {"SHA", "SHA-3-256", 0.0, 128, 85, "Already quantum-resistant"},
    {"SHA", "SHA-3-512", 0.0, 256, 170, "Already quantum-resistant"},
    {"SHA", "BLAKE2b", 0.0, 256, 128, "Already quantum-resistant"},
    {"SHA", "BLAKE3", 0.0, 256, 128, "Already quantum-resistant"},
    {"HMAC", "HMAC-SHA256", 0.0, 256, 128, "Already quantum-resistant"},
    {"HMAC", "HMAC-SHA384", 0.0, 384, 192, "Already quantum-resistant"},
}};

// What the cache keeps of an algorithm: classical bits, quantum bits, score and replacement. It
// serialises as a JSON array in that order.
using AlgorithmInfo = std::tuple<std::uint32_t, std::uint32_t, double, std::string>;

// What every loaded algorithm row is charged in the cache, whatever its replacement's length.
inline constexpr std::size_t kAlgorithmEntrySize = 40;

struct QuantumAuditResult {
    std::string system;
    std::string algorithm;
    std::string recommendation;
    std::vector<std::string> protocols;
    double exposure = 0.0;
    std::int64_t audited_at = 0;  // seconds since the Unix epoch, UTC
};

using QuantumReadinessReport = types::ReportFigures;

// The protocol table fills the matrix and the algorithm table the cache's hot tier, both in the
// constructor, before any accounting is attached, so nothing is recorded for them.
struct QuantumReadiness
    : kit::Report<QuantumReadiness, types::CryptoAlert, std::string, AlgorithmInfo, QuantumReadinessReport> {
    static constexpr auto components = kit::components(
        {{"quantum_algo_cache", 2_MiB}, {"quantum_results", 4_MiB}, {"quantum_dedup", 2_MiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 5'000, .compressed = false, .codec = kit::CodecSize{64, 4}};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    QuantumReadiness();

    kit::Locked<std::vector<QuantumAuditResult>> audits;  // in place of the compressed-blob list
    kit::Locked<kit::Map<std::string, double>> exposure_by_system;
    kit::Locked<kit::Map<std::string, std::uint64_t>> findings_by_algorithm;
    kit::Counters<6> counters{};
};

}  // namespace tessik_crypto::quantum_readiness
