/*
 * Declares the record of one extracted artefact and the engine that keeps such records in a locked
 * list, beside a cache of up to 50,000 counts under text keys.
 */
#pragma once
// Pulls forensic artefacts (browser history, logs, registry hives) out of evidence.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_forensics/types.hpp"

namespace tessik_forensics::artifact_extractor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// No member is optional: a text not filled in is empty, and a size or time not filled in is zero.
struct ExtractedArtifact {
    std::string id;
    std::string evidence;
    std::string kind;
    std::string path;
    std::string digest;
    std::uint64_t size_bytes = 0;
    std::int64_t extracted_at = 0;
};

struct ArtifactExtractor
    : kit::SmallEngine<ArtifactExtractor, types::ForensicAlert, std::string, std::uint64_t> {
    static constexpr auto components = kit::components({{"artifact_extractor", 4_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;

    kit::Locked<std::vector<ExtractedArtifact>> artifacts;
    kit::Counters<1> counters{};
};

}  // namespace tessik_forensics::artifact_extractor
