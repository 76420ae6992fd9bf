#pragma once
// Watches the documents a retrieval pipeline feeds a model for planted or hijacking content.
#include <cstdint>
#include <string>
#include <string_view>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::rag_poisoning_detector {

namespace kit = tessik_core::kit;
using namespace kit::literals;

// What was seen of one document source.
struct SourceTrust {
    std::uint64_t documents = 0;
    std::uint64_t flagged = 0;
    double trust = 1.0;
    std::int64_t last_seen = 0;
};

struct RagPoisoningDetector : kit::Module<RagPoisoningDetector, types::AiAlert> {
    static constexpr auto components = kit::components({{"rag_poisoning_detector", 8_MiB}});
    static constexpr std::string_view cache_name = "rag_cache";

    guard_holders::TextCache cache{100'000};
    kit::ChangeLog<> diffs;
    double similarity_threshold = 0.75;
    double trust_floor = 0.4;
    std::uint64_t max_near_duplicates = 3;
    std::uint64_t freshness_window = 0;  // seconds; 0 takes documents of any age
    kit::Locked<kit::Map<std::string, SourceTrust>> sources;
    guard_holders::Queue<guard_holders::TimedEntry> documents{10'000};
    kit::Locked<kit::Map<std::string, std::string>> document_sources;
    guard_holders::Queue<std::string> quarantined{10'000};
    kit::Counters<9> counters{};
};

}  // namespace tessik_ai::rag_poisoning_detector
