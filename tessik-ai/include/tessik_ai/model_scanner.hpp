#pragma once
// Inspects model files for embedded code, unsafe serialisation and tampering.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::model_scanner {

namespace kit = tessik_core::kit;

struct ScanFinding {
    std::string rule;
    std::string detail;
    types::Severity severity = types::Severity::Low;
};

struct ModelScanResult {
    std::string path;
    std::string format;
    std::string digest;
    std::vector<ScanFinding> findings;
    std::int64_t scanned_at = 0;
};

// Not given the shared accounting: its cache stays unnamed.
struct ModelScanner : kit::Module<ModelScanner, types::AiAlert> {
    guard_holders::TextCache cache{10'000};
    kit::Locked<std::vector<ModelScanResult>> results;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ai::model_scanner
