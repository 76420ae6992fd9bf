// Strict reading of what comes from disk and from the network: a users.json of many accounts (read at
// every start), a large sign-in reply and a command body with many members, and the hostile shapes
// that once cost the reader time or memory far beyond the text's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include <fmt/format.h>

#include "auth/records.hpp"
#include "common/json_read.hpp"
#include "tessik_testing/colliding_keys.hpp"

// Heap in use, counted as the allocator's usable sizes, and its peak since the last reset.
namespace heap {
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void reset_peak() { peak.store(live.load()); }
}  // namespace heap

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    std::size_t now = heap::live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    for (std::size_t seen = heap::peak.load(); now > seen && !heap::peak.compare_exchange_weak(seen, now);) {
    }
    return p;
}
// Not inlined, so that the compiler does not pair a `free` with a `new` at the call site and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    heap::live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

std::string users_file(int accounts) {
    app_lib::auth::UserMap users;
    for (int i = 0; i < accounts; ++i) {
        std::string email = fmt::format("user{}@example.com", i);
        users.emplace(email, app_lib::auth::StoredUser{fmt::format("id-{}", i), email, "User", std::nullopt,
                                                       std::string(64, 'h'), std::string(32, 's'),
                                                       "2026-01-01T00:00:00Z", 0, 0, 0, std::nullopt});
    }
    return app_lib::auth::users_text(users);
}

// An object of one-byte-valued members until it reaches `bytes`, opened by `head`.
std::string wide_object(std::string head, std::size_t bytes) {
    std::string text = "{" + head;
    for (int i = 0; text.size() < bytes; ++i) text += fmt::format(",\"m{}\":0", i);
    return text + "}";
}

void users_json(benchmark::State& state) {
    const std::string text = users_file(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::auth::read_users(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void sign_in_reply(benchmark::State& state) {
    const std::string text = wide_object(R"("success":true,"message":"ok")", 1 << 20);
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::auth::read_server_response(text));
}

void command_body(benchmark::State& state) {
    std::string text = "{\"m\":0";
    for (int i = 0; i < state.range(0); ++i) text += fmt::format(",\"m{}\":0", i);
    text += "}";
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::json::parse_value(text));
}

// `{"a":0,"a":` ten thousand times, a 0, then the closing braces: a key named twice at every level.
void nested_duplicates(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 10'000; ++i) text += R"({"a":0,"a":)";
    text += '0';
    text.append(10'000, '}');
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::json::parse_document(text));
}

// A sign-in reply of 128 KiB in the same shape.
void hostile_sign_in_reply(benchmark::State& state) {
    std::string text = R"({"success":true,"message":"ok","a":)";
    int levels = 0;
    for (; text.size() + 12 * levels < 128 * 1024; ++levels) text += R"({"a":0,"a":)";
    text += '0';
    text.append(static_cast<std::size_t>(levels) + 1, '}');
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::auth::read_server_response(text));
}

// An 8 MiB body of opening brackets.
void deep_brackets(benchmark::State& state) {
    const std::string text(8 << 20, '[');
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::json::parse_value(text));
}

// Forty thousand keys named twice in an object 250 levels down.
void duplicates_deep_down(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 250; ++i) text += R"({"level":)";
    text += "{";
    for (int i = 0; i < 40'000; ++i) text += fmt::format(R"({}"k{}":0,"k{}":1)", i ? "," : "", i, i);
    text += "}" + std::string(250, '}');
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::json::parse_document(text));
}

// A command body of 8 MiB: an object whose 240-byte keys all have one std::hash, or, for comparison,
// keys of that length that do not collide.
void object_keys(benchmark::State& state, bool colliding) {
    const colliding::Keys keys;
    std::string text = "{";
    for (std::uint32_t n = 0; text.size() < (8u << 20); ++n) {
        const std::string key = colliding ? keys.key(n, 15) : fmt::format("k{:0239}", n);
        text += fmt::format("{}{}:0", n ? "," : "", app_lib::json::Json(key).dump());
    }
    text += "}";
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::json::parse_value(text));
}
void colliding_keys(benchmark::State& state) { object_keys(state, true); }
void distinct_keys(benchmark::State& state) { object_keys(state, false); }

// Times the reader on `text`, and reports the heap of one read at its peak (also per byte of the text)
// and what the value read holds of it.
void heap_case(benchmark::State& state, const std::string& text) {
    const std::size_t before = heap::live.load();
    heap::reset_peak();
    {
        auto value = app_lib::json::parse_value(text);
        const auto peak = static_cast<double>(heap::peak.load() - before);
        state.counters["peak_heap_MiB"] = peak / (1 << 20);
        state.counters["peak_heap_per_text_byte"] = peak / static_cast<double>(text.size());
        state.counters["value_heap_MiB"] = static_cast<double>(heap::live.load() - before) / (1 << 20);
    }
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::json::parse_value(text));
}

// 8 MiB of arrays nested 255 deep, side by side in one array.
void deep_nesting_memory(benchmark::State& state) {
    const std::string unit = std::string(254, '[') + std::string(254, ']');
    std::string text = "[";
    while (text.size() < (8u << 20)) text += unit + ",";
    text.back() = ']';
    heap_case(state, text);
}

// 8 MiB of objects nested 127 deep (one member each), side by side in one array.
void deep_objects_memory(benchmark::State& state) {
    std::string unit;
    for (int i = 0; i < 127; ++i) unit += R"({"a":)";
    unit += "0" + std::string(127, '}');
    std::string text = "[";
    while (text.size() < (8u << 20)) text += unit + ",";
    text.back() = ']';
    heap_case(state, text);
}

// One object of 8 MiB of one-byte-valued members.
void wide_object_memory(benchmark::State& state) { heap_case(state, wide_object(R"("m":0)", 8 << 20)); }

}  // namespace

BENCHMARK(colliding_keys)->Unit(benchmark::kMillisecond);
BENCHMARK(distinct_keys)->Unit(benchmark::kMillisecond);
BENCHMARK(deep_nesting_memory)->Unit(benchmark::kMillisecond);
BENCHMARK(deep_objects_memory)->Unit(benchmark::kMillisecond);
BENCHMARK(wide_object_memory)->Unit(benchmark::kMillisecond);
BENCHMARK(nested_duplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(hostile_sign_in_reply)->Unit(benchmark::kMillisecond);
BENCHMARK(deep_brackets)->Unit(benchmark::kMillisecond);
BENCHMARK(duplicates_deep_down)->Unit(benchmark::kMillisecond);
BENCHMARK(users_json)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK(sign_in_reply)->Unit(benchmark::kMillisecond);
BENCHMARK(command_body)->Arg(80'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
