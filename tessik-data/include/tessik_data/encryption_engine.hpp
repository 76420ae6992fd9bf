/*
 * Declares key-size policies by data class, usage counts for keys, and a report on compliance.
 * EncryptionEngine takes its smoothing and text keys from DataReport. Versions and usage lie in
 * two maps with separate locks, so adding or removing a key in both takes two steps.
 */
#pragma once
// Applies encryption policies to data classes and follows key use.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_data/data_report.hpp"

namespace tessik_data::encryption_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct EncryptionPolicy {
    std::string data_class;
    // With the default of 0, no unsigned key size can fall below the minimum.
    std::uint32_t min_key_bits = 0;
};

struct KeyUsage {
    std::uint64_t encryptions = 0;
    std::uint64_t decryptions = 0;
    std::int64_t last_used = 0;
};

struct EncryptionReport {
    std::uint64_t operations = 0;
    std::uint64_t violations = 0;
    double compliant_share = 0.0;
};

struct EncryptionEngine : data_report::DataReport<EncryptionEngine, std::uint8_t, EncryptionReport> {
    static constexpr auto components = kit::components({{"enc_cache", 8_MiB}, {"enc_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    // The cut at 0.5 parts 0 from 1, so yes-or-no samples can be fed in as numbers.
    static constexpr kit::compute::PercentAbove compute{.t = 0.5, .empty = 100};

    kit::Locked<std::vector<EncryptionPolicy>> policies;
    kit::Locked<kit::Map<std::string, std::uint64_t>> key_versions;
    kit::Locked<kit::Map<std::string, KeyUsage>> key_usage;
    kit::Counters<1> counters{};
};

}  // namespace tessik_data::encryption_engine
