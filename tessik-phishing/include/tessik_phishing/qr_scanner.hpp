#pragma once
// Checks the links inside scanned QR codes.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/module.hpp>

#include "tessik_phishing/types.hpp"

namespace tessik_phishing::qr_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct QrScanResult {
    std::string decoded_url;
    double risk = 0.0;
    std::int64_t scanned_at = 0;
    bool blocked = false;
};

struct QrScanner : kit::Module<QrScanner, types::PhishingAlert> {
    static constexpr auto components = kit::components({{"qr_scanner", 1_MiB}});

    kit::Cache<std::string, bool> cache{10'000};
    kit::Locked<std::vector<QrScanResult>> results;
    kit::Counters<1> counters{};
};

}  // namespace tessik_phishing::qr_scanner
