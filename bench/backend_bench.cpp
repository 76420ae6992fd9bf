// Start-up of the engine backend: the first create in a fresh process (CPU time and resident growth,
// one child process per sample), warm rebuilds, each domain alone, and one call of each dashboard
// command.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "tessik/catalogues.hpp"
#include "tessik/commands.hpp"

namespace {

using namespace app_lib::tessik;

constexpr const char* kColdChild = "--cold-start-child";

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Resident memory split into anonymous pages (heap, stacks) and file pages (mostly code), in kB.
struct ResidentSplit {
    unsigned long long anon_kb = 0;
    unsigned long long file_kb = 0;
};

ResidentSplit read_resident_split() {
    ResidentSplit split;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            std::sscanf(line, "RssAnon: %llu", &split.anon_kb);
            std::sscanf(line, "RssFile: %llu", &split.file_kb);
        }
        std::fclose(status);
    }
    return split;
}

// In the child: the first create of this process, written to stdout as
// "<CPU seconds> <resident growth bytes> <anonymous growth kB> <file growth kB> <page faults>".
int cold_start_child() {
    const auto split_before = read_resident_split();
    const auto rss_before = read_process_memory().rss;
    rusage usage_before{}, usage_after{};
    getrusage(RUSAGE_SELF, &usage_before);
    const double cpu_before = process_cpu_seconds();
    auto backend = TessikBackend::create();
    const double cpu = process_cpu_seconds() - cpu_before;
    getrusage(RUSAGE_SELF, &usage_after);
    const auto rss_after = read_process_memory().rss;
    const auto split_after = read_resident_split();
    benchmark::DoNotOptimize(backend);
    std::printf("%.9f %llu %llu %llu %ld\n", cpu, static_cast<unsigned long long>(rss_after - rss_before),
                split_after.anon_kb - split_before.anon_kb, split_after.file_kb - split_before.file_kb,
                usage_after.ru_minflt - usage_before.ru_minflt);
    return 0;
}

struct ColdSample {
    double cpu_seconds = 0;
    double rss_growth = 0;
    double anon_growth = 0;
    double file_growth = 0;
    double page_faults = 0;
};

// Runs this program again as a child that does nothing but the first create.
bool run_cold_child(ColdSample& sample) {
    int out[2];
    if (pipe(out) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl("/proc/self/exe", "backend_bench", kColdChild, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buffer[128] = {};
    std::size_t got = 0;
    for (ssize_t n; got < sizeof buffer - 1 && (n = read(out[0], buffer + got, sizeof buffer - 1 - got)) > 0;) {
        got += static_cast<std::size_t>(n);
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    unsigned long long rss = 0, anon_kb = 0, file_kb = 0;
    long faults = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (std::sscanf(buffer, "%lf %llu %llu %llu %ld", &sample.cpu_seconds, &rss, &anon_kb, &file_kb, &faults) != 5) {
        return false;
    }
    sample.page_faults = static_cast<double>(faults);
    sample.rss_growth = static_cast<double>(rss);
    sample.anon_growth = static_cast<double>(anon_kb) * 1024;
    sample.file_growth = static_cast<double>(file_kb) * 1024;
    return true;
}

// One fresh process per repetition; the reported time is the child's CPU time for the create.
void backend_cold_start(benchmark::State& state) {
    ColdSample sample;
    for (auto _ : state) {
        if (!run_cold_child(sample)) {
            state.SkipWithError("the cold-start child failed");
            return;
        }
        state.SetIterationTime(sample.cpu_seconds);
    }
    state.counters["rss_growth_MiB"] = sample.rss_growth / (1 << 20);
    state.counters["anon_growth_MiB"] = sample.anon_growth / (1 << 20);
    state.counters["file_growth_MiB"] = sample.file_growth / (1 << 20);
    state.counters["page_faults"] = sample.page_faults;
}

// Times `build` and reports the resident size before the first run and with that first result alive.
// Later runs reuse memory the earlier ones freed, so these are warm figures, not start-up ones.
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

BENCHMARK(backend_cold_start)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(backend_new)->Unit(benchmark::kMicrosecond);
BENCHMARK(command<get_status>)->Name("get_status");
BENCHMARK(command<get_alerts>)->Name("get_alerts");
BENCHMARK(command<get_metrics>)->Name("get_metrics");
BENCHMARK(config)->Name("get_config");

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kColdChild) == 0) return cold_start_child();
    for (const auto& entry : domain_table()) {
        benchmark::RegisterBenchmark(("domain/" + std::string(entry.key)).c_str(), domain, entry)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
