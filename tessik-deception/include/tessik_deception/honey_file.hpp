#pragma once
// Bait files that nobody has a reason to open.
#include <cstdint>
#include <string>

#include "tessik_deception/decoy_engine.hpp"

namespace tessik_deception::honey_file {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct BaitFile {
    std::string path;
    std::string digest;
    std::string lure;
    std::int64_t planted_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t accesses = 0;
};

struct HoneyFile : decoy_engine::DecoyEngine<HoneyFile, bool> {
    static constexpr auto components = kit::components({{"honey_file", 1_MiB}});
    kit::Locked<kit::Map<std::string, BaitFile>> files;
};

}  // namespace tessik_deception::honey_file
