// Strict reading of what comes from disk and from the network: a users.json of many accounts (read at
// every start), a large sign-in reply and a command body with many members, and the hostile shapes
// that once cost the reader time or memory far beyond the text's size.
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "auth/records.hpp"
#include "common/json_read.hpp"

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
    text += "0" + std::string(10'000, '}');
    for (auto _ : state) benchmark::DoNotOptimize(app_lib::json::parse_document(text));
}

// A sign-in reply of 128 KiB in the same shape.
void hostile_sign_in_reply(benchmark::State& state) {
    std::string text = R"({"success":true,"message":"ok","a":)";
    int levels = 0;
    for (; text.size() + 12 * levels < 128 * 1024; ++levels) text += R"({"a":0,"a":)";
    text += "0" + std::string(static_cast<std::size_t>(levels) + 1, '}');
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

}  // namespace

BENCHMARK(nested_duplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(hostile_sign_in_reply)->Unit(benchmark::kMillisecond);
BENCHMARK(deep_brackets)->Unit(benchmark::kMillisecond);
BENCHMARK(duplicates_deep_down)->Unit(benchmark::kMillisecond);
BENCHMARK(users_json)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK(sign_in_reply)->Unit(benchmark::kMillisecond);
BENCHMARK(command_body)->Arg(80'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
