/*
 * Folds batches of float scores into running totals, from which a reader can derive the mean as
 * sum over count once count is above zero. The port table is a compile-time constant, while the
 * analyzer's own port map is locked and can change at run time without touching the table.
 * Per-port state uses the same 16-bit port as its key.
 */
#pragma once
// Knows which protocol each well-known port carries, keeps per-port state and a window summary of
// anomaly scores.
#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::protocol_analyzer {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

// Values run from 0 for Http to 17 for Mqtt in this order, so inserting a name in the middle
// renumbers those after it.
enum class Protocol : std::uint8_t {
    Http, Https, Dns, Ssh, Ftp, Smtp, Imap, Pop3, Smb, Rdp, Telnet, Ntp, Snmp, Ldap, MySql, PostgreSql, Redis, Mqtt,
};

struct PortRow {
    std::uint16_t port;
    Protocol protocol;
};

// Several ports may share a protocol, as 80 and 8080 do, but each port appears once, so a map
// keyed by port keeps every row. The length is written out: an extra row without raising 25 does
// not compile, while a removed row without lowering it leaves a zeroed entry, port 0 with Http.
inline constexpr std::array<PortRow, 25> kPortTable{{
    {80, Protocol::Http},      {443, Protocol::Https},      {8080, Protocol::Http},  {8443, Protocol::Https},
    {53, Protocol::Dns},       {22, Protocol::Ssh},         {21, Protocol::Ftp},     {25, Protocol::Smtp},
    {587, Protocol::Smtp},     {143, Protocol::Imap},       {993, Protocol::Imap},   {110, Protocol::Pop3},
    {995, Protocol::Pop3},     {445, Protocol::Smb},        {139, Protocol::Smb},    {3389, Protocol::Rdp},
    {23, Protocol::Telnet},    {123, Protocol::Ntp},        {161, Protocol::Snmp},   {389, Protocol::Ldap},
    {636, Protocol::Ldap},     {3306, Protocol::MySql},     {5432, Protocol::PostgreSql}, {6379, Protocol::Redis},
    {1883, Protocol::Mqtt},
}};

struct ProtoWindowSummary {
    std::uint64_t count = 0;
    std::uint64_t above_half = 0;
    double sum = 0.0;
    // ScoreWindow leaves both reserved fields untouched, yet the defaulted equality below still
    // compares them.
    std::uint64_t reserved_a = 0;
    std::uint64_t reserved_b = 0;
    friend bool operator==(const ProtoWindowSummary&, const ProtoWindowSummary&) = default;
};

// Counts the scores, those above 0.5 (a NaN is not), and sums them in double precision.
struct ScoreWindow {
    // Adds to acc instead of replacing it, so totals carry over from batch to batch and an empty
    // batch changes nothing. The comparison is strict: scores 0.25, 0.5 and 0.75 add 3 to count, 1
    // to above_half and 1.5 to sum.
    void operator()(ProtoWindowSummary& acc, std::span<const float> batch) const {
        acc.count += batch.size();
        for (float score : batch) {
            if (score > 0.5f) acc.above_half += 1;
            // One NaN score turns the sum into NaN for every later addition, while the two counts
            // go on as usual.
            acc.sum += static_cast<double>(score);
        }
    }
    friend bool operator==(const ScoreWindow&, const ScoreWindow&) = default;
};

struct ProtocolState {
    // Http is merely the zero default, so a fresh state says nothing about its port until this is
    // set.
    Protocol expected = Protocol::Http;
    std::uint64_t packets = 0;
    std::uint64_t mismatches = 0;
    std::int64_t last_seen = 0;  // seconds since the Unix epoch, UTC
};

struct ProtocolAnomaly {
    std::string component;
    std::string title;
    std::string details;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint16_t port = 0;
    types::Severity severity = types::Severity::Info;
};

struct ProtocolAnalyzer : kit::Report<ProtocolAnalyzer, kit::NoAlerts, std::uint16_t, ProtocolState,
                                      ProtoWindowSummary, kit::with::Stream<float, ProtoWindowSummary>> {
    static constexpr auto components = kit::components({{"proto_cache", 4_MiB}, {"proto_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000, .prune_limit = 50'000, .max_age = 300s};
    // Separate from the 0.5 written inside ScoreWindow; moving one cut-off does not move the
    // other.
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr ScoreWindow fold{};

    ProtocolAnalyzer();  // loads the port table

    kit::Locked<kit::Map<std::uint16_t, Protocol>> ports;
    kit::Locked<std::vector<ProtocolAnomaly>> anomalies;
    kit::Counters<3> counters{};
};

}  // namespace tessik_network::protocol_analyzer
