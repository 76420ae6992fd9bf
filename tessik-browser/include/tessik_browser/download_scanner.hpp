#pragma once
// Screens downloads by hash, origin and file type.
#include <cstdint>
#include <string>

#include "tessik_browser/types.hpp"

namespace tessik_browser::download_scanner {

struct DownloadScanResult {
    std::string url;
    std::string file_name;
    std::string sha256;
    std::uint64_t size_bytes = 0;
    std::int64_t scanned_at = 0;
    bool blocked = false;
};

struct ScanReport {
    std::uint64_t scanned = 0;
    std::uint64_t blocked = 0;
    double risk = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_browser::download_scanner
