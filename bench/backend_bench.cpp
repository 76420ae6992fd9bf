// Start-up of the engine backend and of each domain alone (time, and resident memory before and after),
// and one call of each dashboard command.
#include <benchmark/benchmark.h>

#include <string>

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

// One domain alone, as the bootstrap builds it.
void domain(benchmark::State& state, const DomainEntry& entry) {
    measure_start_up(state, [&] {
        return build_domain(entry.key, entry.display_name, entry.build, tessik_core::MemoryMetrics::create(kMemoryBudget));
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
BENCHMARK(command<get_status>)->Name("get_status");
BENCHMARK(command<get_alerts>)->Name("get_alerts");
BENCHMARK(command<get_metrics>)->Name("get_metrics");
BENCHMARK(config)->Name("get_config");

int main(int argc, char** argv) {
    for (const auto& entry : domain_table()) {
        if (!entry.build) continue;
        benchmark::RegisterBenchmark(("domain/" + std::string(entry.key)).c_str(), domain, entry)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
