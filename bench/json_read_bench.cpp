// Strict reading of what comes from disk and from the network: a users.json of many accounts (read at
// every start), a large sign-in reply and a command body with many members.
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

}  // namespace

BENCHMARK(users_json)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK(sign_in_reply)->Unit(benchmark::kMillisecond);
BENCHMARK(command_body)->Arg(80'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
