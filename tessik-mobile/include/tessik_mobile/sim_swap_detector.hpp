/*
 * Stores SIM identities, swap histories and lookup counts in three locked maps on the shared
 * mobile report base, whose limits, score and average it uses as they are.
 */
#pragma once
// Notices a subscriber's number moving to a new SIM card, the first step of a SIM-swap takeover.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>

#include "tessik_mobile/mobile_report.hpp"

namespace tessik_mobile::sim_swap_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SimIdentity {
    std::string msisdn;
    std::string iccid;
    std::string imsi;
    std::string carrier;
    // Counted apart from SwapHistory::swaps; nothing in these types keeps the two equal.
    std::uint64_t changes = 0;
    std::int64_t changed_at = 0;
};

struct SwapHistory {
    // A vector, so order is kept and a card that returns can be listed twice.
    std::vector<std::string> previous_iccids;
    std::uint64_t swaps = 0;
    std::int64_t last_swap = 0;
};

struct SimSwapReport {
    std::string subscriber;
    kit::Map<std::string, std::uint64_t> swaps_by_carrier;
    std::int64_t generated_at = 0;
};

struct SimSwapDetector : mobile_report::MobileReport<SimSwapDetector, std::string, SimSwapReport> {
    static constexpr auto components = kit::components({{"simswap_cache", 2_MiB}, {"simswap_audit", 2_MiB}});
    kit::Locked<kit::Map<std::string, SimIdentity>> subscribers;
    kit::Locked<kit::Map<std::string, SwapHistory>> histories;
    kit::Locked<kit::Map<std::string, std::uint64_t>> lookups;
    std::array<double, 7> figures{};
};

}  // namespace tessik_mobile::sim_swap_detector
