#pragma once
// Checks the links inside scanned QR codes.
#include <cstdint>
#include <string>

#include "tessik_phishing/types.hpp"

namespace tessik_phishing::qr_scanner {

struct QrScanResult {
    std::string decoded_url;
    double risk = 0.0;
    std::int64_t scanned_at = 0;
    bool blocked = false;
};

}  // namespace tessik_phishing::qr_scanner
