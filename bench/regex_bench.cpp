// Built-in firewall, mail and PII expressions on hostile subjects: a short fragment repeated to the
// given size, chosen so that every start position backtracks over the rest of the subject (or, for the
// card numbers, so that one scan finds thousands of matches, before one byte that is not UTF-8 or
// none); three patterns with one item that reads the rest of a run of `a` from every start; and two
// credential expressions over a page of links with no '@'. With and without machine code.
// Each search must take time linear in the subject or end in an error; "refused" counts the latter.
// And every built-in expression over ordinary documents, where no search may be refused.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>

#include <tessik_core/regex.hpp>
#include <tessik_email/dlp_scanner.hpp>
#include <tessik_phishing/link_scanner.hpp>
#include <tessik_privacy/pii_patterns.hpp>
#include <tessik_testing/documents.hpp>
#include <tessik_web/waf_rules.hpp>

namespace {

namespace regex = tessik_core::regex;

struct HostileCase {
    std::string_view name;
    std::string_view pattern;
    regex::Options options{};
    std::string_view fragment;
    bool all = false;          // find_all rather than one search
    std::string_view tail{};  // after the repeats
    std::int64_t bytes = 100'000;  // the longer of the two sizes
};

std::string_view waf_rule(std::uint32_t id) {
    const auto& rules = tessik_web::waf_engine::kRules;
    return std::ranges::find(rules, id, &tessik_web::waf_engine::RuleRow::id)->pattern;
}

std::string_view pii_row(std::size_t number) {
    return tessik_privacy::pii_scanner::builtin_patterns[number - 1].pattern;
}

std::string_view dlp_rule(std::size_t number) { return tessik_email::dlp_scanner::kDlpRules[number - 1].pattern; }

constexpr std::string_view kLinkLine = "<li><a href=\"https://example.org/api/fs.html#fs_access\">Note: see fs.access()</a></li>\n";

std::string repeated(std::string_view fragment, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + fragment.size());
    while (out.size() < bytes) out += fragment;
    out.resize(bytes);
    return out;
}

void search(benchmark::State& state, const HostileCase& c) {
    regex::Options options = c.options;
    options.jit = state.range(1) != 0;
    auto re = regex::Regex::compile(c.pattern, options);
    if (!re) {
        state.SkipWithError("pattern does not compile");
        return;
    }
    const std::string subject =
        repeated(c.fragment, static_cast<std::size_t>(state.range(0)) - c.tail.size()) + std::string(c.tail);
    std::size_t refused = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        if (c.all) {
            auto all = re->find_all(subject);
            refused += all ? 0 : 1;
            found = all ? all->size() : 0;
        } else {
            auto one = re->find(subject);
            refused += one ? 0 : 1;
            found = one && *one ? 1 : 0;
        }
    }
    state.counters["refused"] = benchmark::Counter(static_cast<double>(refused), benchmark::Counter::kAvgIterations);
    state.counters["found"] = static_cast<double>(found);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Every expression the modules compile (and the mail rules, as their scanner would) over each
// ordinary document: one search and the walk of find_all each.
void ordinary(benchmark::State& state) {
    constexpr regex::Options waf = tessik_web::waf_engine::kMatchOptions;
    std::vector<regex::Regex> expressions;
    const auto add = [&](std::string_view pattern, regex::Options options) {
        options.jit = state.range(0) != 0;
        if (auto re = regex::Regex::compile(pattern, options)) expressions.push_back(std::move(*re));
    };
    for (const auto& rule : tessik_web::waf_engine::kRules) add(rule.pattern, waf);
    for (const auto pattern : tessik_web::waf_engine::kUserAgentPatterns) add(pattern, waf);
    for (const auto& row : tessik_privacy::pii_scanner::builtin_patterns) add(row.pattern, {});
    for (const auto pattern : tessik_phishing::link_scanner::kLinkExpressions) add(pattern, {});
    for (const auto& rule : tessik_email::dlp_scanner::kDlpRules) add(rule.pattern, tessik_email::dlp_scanner::kDlpMatchOptions);
    const auto documents = documents::ordinary();
    std::size_t refused = 0;
    std::size_t calls = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& document : documents) {
            for (const auto& re : expressions) {
                refused += re.find(document.text) ? 0 : 1;
                refused += re.find_all(document.text) ? 0 : 1;
                calls += 2;
                bytes += 2 * static_cast<std::int64_t>(document.text.size());
            }
        }
    }
    state.counters["refused"] = static_cast<double>(refused) / static_cast<double>(state.iterations());
    state.counters["calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(bytes);
}

void register_all() {
    // Each as its module compiles it.
    constexpr regex::Options waf = tessik_web::waf_engine::kMatchOptions;
    constexpr regex::Options mail = tessik_email::dlp_scanner::kDlpMatchOptions;
    static const HostileCase cases[] = {
        {.name = "waf_941110", .pattern = waf_rule(941110), .options = waf, .fragment = "onx="},
        {.name = "waf_938100", .pattern = waf_rule(938100), .options = waf, .fragment = "{{config}"},
        {.name = "waf_941160", .pattern = waf_rule(941160), .options = waf, .fragment = "<img "},
        {.name = "waf_942160", .pattern = waf_rule(942160), .options = waf, .fragment = "/*"},
        {.name = "waf_937100", .pattern = waf_rule(937100), .options = waf, .fragment = "<!DOCTYPE"},
        {.name = "waf_937110", .pattern = waf_rule(937110), .options = waf, .fragment = "<img ", .bytes = 1'600'000},
        {.name = "waf_942110", .pattern = waf_rule(942110), .options = waf, .fragment = "' or "},
        {.name = "waf_945100", .pattern = waf_rule(945100), .options = waf, .fragment = "Object.assign("},
        {.name = "waf_940100", .pattern = waf_rule(940100), .options = waf, .fragment = "content-length"},
        {.name = "dlp_5", .pattern = dlp_rule(5), .options = mail, .fragment = "BEGIN KEY "},
        {.name = "dlp_7", .pattern = dlp_rule(7), .options = mail, .fragment = "account r "},
        {.name = "pii_39", .pattern = pii_row(39), .fragment = "://@"},
        // One item that reads the rest of the run from every start.
        {.name = "possessive_lookahead", .pattern = "(?=a*+b)", .fragment = "a", .bytes = 200'000},
        {.name = "long_repeat", .pattern = "a{0,65535}[bc]", .fragment = "a", .bytes = 200'000},
        {.name = "repeat_then_class", .pattern = "a*[bc]", .fragment = "a", .bytes = 200'000},
        // An ordinary page of links and no '@' (machine code stops looking ahead for it past 500 KB).
        {.name = "pii_39_links", .pattern = pii_row(39), .fragment = kLinkLine, .bytes = 700'000},
        {.name = "link_5_links", .pattern = tessik_phishing::link_scanner::kLinkExpressions[4], .fragment = kLinkLine,
         .bytes = 700'000},
        {.name = "pii_17_all", .pattern = pii_row(17), .fragment = "4111111111111111 ", .all = true},
        {.name = "pii_17_all_bad_tail", .pattern = pii_row(17), .fragment = "4111111111111111 ", .all = true,
         .tail = "\xff"},
    };
    for (const auto& c : cases) {
        const std::string name = "Hostile/" + std::string(c.name);
        benchmark::RegisterBenchmark(name.c_str(), [&c](benchmark::State& state) { search(state, c); })
            ->ArgNames({"bytes", "jit"})
            ->ArgsProduct({{12'500, c.bytes}, {1, 0}})
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Ordinary/every_builtin_expression", ordinary)
        ->ArgNames({"jit"})
        ->Arg(1)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond);
}

// Registered before main, which the benchmark library provides.
[[maybe_unused]] const bool registered = (register_all(), true);

}  // namespace

BENCHMARK_MAIN();
