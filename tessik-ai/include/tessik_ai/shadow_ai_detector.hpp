/*
 * Keeps contacts with AI services from several angles: raw events, and running figures in separate
 * maps of endpoints, processes and providers. The detector takes its report machinery from
 * WorkloadReport, with ShadowAiReport as the record and ShadowAiEvent as the entry.
 */
#pragma once
// Finds AI services used outside the sanctioned ones: which endpoints were reached, by which
// processes, through which providers.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_ai/workload_report.hpp"

namespace tessik_ai::shadow_ai_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ShadowAiReport {
    std::uint64_t events = 0;
    std::uint64_t unsanctioned = 0;
    double exposure = 0.0;
    std::int64_t generated_at = 0;
};

struct ShadowAiEvent {
    std::string process;
    std::string endpoint;
    std::string provider;
    std::int64_t timestamp = 0;
    std::uint64_t bytes_sent = 0;
    // False by default, so an event counts as unsanctioned unless something sets this.
    bool sanctioned = false;
};

struct AiEndpoint {
    std::string provider;
    bool sanctioned = false;
    std::uint64_t contacts = 0;
};

struct AiProcess {
    std::string path;
    std::uint64_t contacts = 0;
    std::int64_t last_seen = 0;
};

struct ProviderUsage {
    std::uint64_t requests = 0;
    std::uint64_t bytes_sent = 0;
};

// The observed value is a bool, which converts to 0 or 1; the base's cut at 0.5 therefore
// separates false from true.
struct ShadowAiDetector
    : workload_report::WorkloadReport<ShadowAiDetector, bool, ShadowAiReport, ShadowAiEvent> {
    static constexpr auto components = kit::components({{"shadow_ai_cache", 2_MiB}, {"shadow_ai_audit", 1_MiB}});
    kit::Locked<kit::Map<std::string, AiEndpoint>> endpoints;
    kit::Locked<kit::Map<std::string, AiProcess>> processes;
    kit::Locked<kit::Map<std::string, ProviderUsage>> providers;
    kit::Locked<std::vector<ShadowAiEvent>> events;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ai::shadow_ai_detector
