/*
 * Keeps scan results in a locked list and also uses the same record as the cached value, keyed by
 * string. The record therefore needs both equality and a JSON form. List and cache are separate
 * stores, and nothing here copies a result from one to the other.
 */
#pragma once
// Keeps the results of scanning container images for known vulnerabilities.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/record_json.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_container/types.hpp"

namespace tessik_container::image_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ImageScanResult {
    std::string image;
    std::string digest;
    std::uint32_t critical = 0;
    std::uint32_t high = 0;
    std::uint32_t medium = 0;
    std::uint32_t low = 0;
    std::int64_t scanned_at = 0;

    // Compares `scanned_at` too, so two scans of one image with equal counts but different times
    // are unequal.
    friend bool operator==(const ImageScanResult&, const ImageScanResult&) = default;
};

// Cold-tier JSON, in member order.
TESSIK_RECORD_JSON(ImageScanResult, image, digest, critical, high, medium, low, scanned_at)

struct ImageScanner : kit::SmallEngine<ImageScanner, types::ContainerAlert, std::string, ImageScanResult> {
    static constexpr auto components = kit::components({{"image_scanner", 4_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Locked<std::vector<ImageScanResult>> results;
    kit::Counters<1> counters{};
};

}  // namespace tessik_container::image_scanner
