#pragma once
// Keeps the results of scanning container images for known vulnerabilities.
#include <cstdint>
#include <string>

namespace tessik_container::image_scanner {

struct ImageScanResult {
    std::string image;
    std::string digest;
    std::uint32_t critical = 0;
    std::uint32_t high = 0;
    std::uint32_t medium = 0;
    std::uint32_t low = 0;
    std::int64_t scanned_at = 0;
};

}  // namespace tessik_container::image_scanner
