// Start-up of the engine backend (time, and resident memory before and after), and one call of
// each dashboard command.
#include <benchmark/benchmark.h>

#include "tessik/catalogues.hpp"
#include "tessik/commands.hpp"

namespace {

using namespace app_lib::tessik;

// Times `build` and reports the resident size before the first run and with that first result alive.
template <typename Build>
void measure_start_up(benchmark::State& state, Build build) {
    const double before = static_cast<double>(read_process_memory().rss);
    auto first = build();
    const double after = static_cast<double>(read_process_memory().rss);
    for (auto _ : state) benchmark::DoNotOptimize(build());
    state.counters["rss_before_MiB"] = before / (1 << 20);
    state.counters["rss_after_MiB"] = after / (1 << 20);
}

void backend_new(benchmark::State& state) { measure_start_up(state, [] { return TessikBackend::create(); }); }

// The AI-agent domain alone, as the bootstrap builds it.
void ai_domain(benchmark::State& state) {
    measure_start_up(state, [] {
        return build_domain("ai", "AI Agent Security", catalogue::ai, tessik_core::MemoryMetrics::create(kMemoryBudget));
    });
}

// The network domain alone, as the bootstrap builds it (its intrusion detector compiles its matcher).
void network_domain(benchmark::State& state) {
    measure_start_up(state, [] {
        return build_domain("network", "Network Security", catalogue::network,
                            tessik_core::MemoryMetrics::create(kMemoryBudget));
    });
}

// Any domain alone, as the bootstrap builds it.
void domain(benchmark::State& state, std::string_view key, std::string_view display, DomainCatalogue catalogue) {
    measure_start_up(state, [&] {
        return build_domain(key, display, catalogue, tessik_core::MemoryMetrics::create(kMemoryBudget));
    });
}

template <auto Command>
void command(benchmark::State& state) {
    static const auto backend = TessikBackend::create();
    for (auto _ : state) {
        auto reply = app_lib::json::compact(app_lib::json::Json(Command(*backend)));
        benchmark::DoNotOptimize(reply);
    }
}

void config(benchmark::State& state) {
    for (auto _ : state) {
        auto reply = app_lib::json::compact(get_config());
        benchmark::DoNotOptimize(reply);
    }
}

}  // namespace

BENCHMARK(backend_new)->Unit(benchmark::kMicrosecond);
BENCHMARK(ai_domain)->Unit(benchmark::kMicrosecond);
BENCHMARK(network_domain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, data, "data", "Data Protection", catalogue::data)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, forensics, "forensics", "Digital Forensics", catalogue::forensics)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, compliance, "compliance", "Compliance", catalogue::compliance)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, privacy, "privacy", "Privacy", catalogue::privacy)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, backup, "backup", "Backup Security", catalogue::backup)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, regulatory, "regulatory", "Regulatory", catalogue::regulatory)->Unit(benchmark::kMicrosecond);
BENCHMARK(command<get_status>)->Name("get_status");
BENCHMARK(command<get_alerts>)->Name("get_alerts");
BENCHMARK(command<get_metrics>)->Name("get_metrics");
BENCHMARK(config)->Name("get_config");
BENCHMARK_MAIN();
