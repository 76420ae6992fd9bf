// Tiered cache: construction at each capacity the suite uses, the first insertion (which reserves
// the hot tier), and insertion through a full push-down chain (hot -> warm -> compressed cold).
#include <benchmark/benchmark.h>

#include <string>

#include "tessik_core/tiered_cache.hpp"

namespace {

constexpr long kCapacities[] = {1000, 4096, 5000, 10000, 20000, 30000, 50000, 100000, 200000, 500000};

void construct(benchmark::State& state) {
    for (auto _ : state) {
        tessik_core::TieredCache<std::string, std::string> cache(static_cast<std::size_t>(state.range(0)));
        benchmark::DoNotOptimize(cache.hot_capacity());
    }
}

void first_insertion(benchmark::State& state) {
    for (auto _ : state) {
        tessik_core::TieredCache<std::string, std::string> cache(static_cast<std::size_t>(state.range(0)));
        cache.insert_to_hot("key", "value", 64);
        benchmark::DoNotOptimize(cache.total_bytes());
    }
}

// Fills every tier, then keeps inserting: each insertion moves one entry down every tier,
// compresses one and discards one.
void insert_full_push_down(benchmark::State& state) {
    const auto capacity = static_cast<std::size_t>(state.range(0));
    auto metrics = tessik_core::MemoryMetrics::create(512ull << 20);
    metrics->register_component("bench_cache", 64ull << 20);
    tessik_core::TieredCache<std::uint64_t, std::string> cache(capacity);
    cache.with_metrics(metrics, "bench_cache");
    const std::string value(200, 'v');
    std::uint64_t key = 0;
    while (key < capacity) cache.insert_to_hot(key++, value, 256);
    for (auto _ : state) cache.insert_to_hot(key++, value, 256);
    state.SetItemsProcessed(state.iterations());
}

void register_all() {
    for (long c : kCapacities) {
        benchmark::RegisterBenchmark("TieredCache/construct", construct)->Arg(c);
        benchmark::RegisterBenchmark("TieredCache/first_insertion", first_insertion)->Arg(c);
    }
    for (long c : {1000L, 10000L, 100000L}) {
        benchmark::RegisterBenchmark("TieredCache/insert_full_push_down", insert_full_push_down)->Arg(c);
    }
}

// Registered before main, which the benchmark library provides.
[[maybe_unused]] const bool registered = (register_all(), true);

}  // namespace

BENCHMARK_MAIN();
