// Building each threat-operations and identity domain alone, as the bootstrap builds it.
#include <benchmark/benchmark.h>

#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"

namespace {

using namespace app_lib::tessik;

// The metrics object is created anew inside the timed loop, so its cost counts towards each result
// along with the domain build.
void domain(benchmark::State& state, const char* key, const char* display, DomainCatalogue catalogue) {
    for (auto _ : state) {
        // Without DoNotOptimize the compiler could drop work whose result nobody reads.
        benchmark::DoNotOptimize(build_domain(key, display, catalogue, tessik_core::MemoryMetrics::create(kMemoryBudget)));
    }
}

}  // namespace

// The second macro argument names the case, here domain/identity, which --benchmark_filter
// matches; the arguments after it go to the function. The unit changes only how times are shown.
BENCHMARK_CAPTURE(domain, identity, "identity", "Identity & Access", catalogue::identity)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, siem, "siem", "SIEM", catalogue::siem)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, threat_intel, "threat_intel", "Threat Intelligence", catalogue::threat_intel)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, vuln, "vuln", "Vulnerability Mgmt", catalogue::vuln)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, supply_chain, "supply_chain", "Supply Chain", catalogue::supply_chain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, crypto, "crypto", "Cryptography", catalogue::crypto)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(domain, darkweb, "darkweb", "Dark Web Intel", catalogue::darkweb)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
