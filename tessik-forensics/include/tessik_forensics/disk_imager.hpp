/*
 * Declares the records of a disk image and of an imaging job, and the module that holds each kind
 * in its own locked map under text keys. An image and its job are separate entries, so changing
 * one does not update the other.
 */
#pragma once
// Takes and verifies forensic images of disks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_forensics/forensics_report.hpp"

namespace tessik_forensics::disk_imager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// A new record is unverified until some code sets the flag. Absent notes differ from empty ones.
struct DiskImage {
    std::string id;
    std::string device;
    std::string format;
    std::string path;
    std::string md5;
    std::string sha256;
    std::string examiner;
    std::string case_id;
    std::optional<std::string> notes;
    std::vector<std::uint64_t> bad_sectors;
    std::uint64_t size_bytes = 0;
    std::int64_t started_at = 0;
    std::int64_t finished_at = 0;
    bool verified = false;
};

struct ImagingJob {
    std::string device;
    std::vector<std::string> segments;
    std::uint64_t bytes_done = 0;
    std::int64_t started_at = 0;
};

struct ImagingReport {
    kit::Map<std::string, std::uint64_t> images_by_format;
    std::uint64_t images = 0;
};

struct DiskImager : forensics_report::ForensicsReport<DiskImager, bool, ImagingReport> {
    static constexpr auto components = kit::components({{"imager_cache", 4_MiB}, {"imager_audit", 2_MiB}});
    // Designated initialisers have to follow the order in which ReportParams declares its members,
    // or the code does not compile.
    static constexpr kit::ReportParams params{
        .cache_capacity = 10'000, .history_limit = 1'024, .batch_size = 64, .prune_limit = 5'000};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<kit::Map<std::string, DiskImage>> images;
    kit::Locked<kit::Map<std::string, ImagingJob>> jobs;
    kit::Locked<kit::Map<std::string, std::uint64_t>> bytes_by_device;
    kit::Counters<7> counters{};
};

}  // namespace tessik_forensics::disk_imager
