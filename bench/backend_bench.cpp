// Start-up of the engine backend (time, and resident memory before and after), and one call of
// each dashboard command.
#include <benchmark/benchmark.h>

#include "tessik/commands.hpp"

namespace {

using namespace app_lib::tessik;

void backend_new(benchmark::State& state) {
    double rss_before = 0, rss_after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rss_before = static_cast<double>(read_process_memory().rss);
        state.ResumeTiming();
        auto backend = TessikBackend::create();
        state.PauseTiming();
        rss_after = static_cast<double>(read_process_memory().rss);
        backend.reset();
        state.ResumeTiming();
    }
    state.counters["rss_before_MiB"] = rss_before / (1 << 20);
    state.counters["rss_after_MiB"] = rss_after / (1 << 20);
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

BENCHMARK(backend_new)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(command<get_status>)->Name("get_status");
BENCHMARK(command<get_alerts>)->Name("get_alerts");
BENCHMARK(command<get_metrics>)->Name("get_metrics");
BENCHMARK(config)->Name("get_config");
BENCHMARK_MAIN();
