// The network fence's built-in policy and connection fold; the clipboard detector's fold, scan and
// holders.
#include "tessik_ai/agent_network_fence.hpp"
#include "tessik_ai/clipboard_exfil_detector.hpp"
#include "tessik_ai/stat_folds.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace ai = tessik_ai;
namespace fence = ai::agent_network_fence;
namespace clip = ai::clipboard_exfil_detector;
using Counts = ai::stat_folds::NameCounts;
using Texts = tessik_core::kit::Set<std::string>;

// A byte outside either enumeration has no name (the names themselves are in ai_tables.txt).
TEST(AgentEgress, ValuesOutsideTheEnumerationsHaveNoName) {
    EXPECT_EQ(fence::protocol_name(static_cast<fence::Protocol>(13)), "");
    EXPECT_EQ(clip::data_type_name(static_cast<clip::ClipboardDataType>(9)), "");
}

// The policy sets' members are in ai_tables.txt; the sample hosts never name a real one.
TEST(AgentNetworkFence, BlockedHostsAreNoRealHosts) {
    const fence::AgentNetworkFence m;
    // The .invalid top-level domain is reserved and never resolves, so a sample host cannot name a
    // real machine.
    for (const auto& h : m.blocked_hosts.copy()) EXPECT_TRUE(h.ends_with(".invalid")) << h;
    EXPECT_TRUE(m.allowed_hosts.copy().empty());
    EXPECT_TRUE(m.host_rules.copy().empty());
}

TEST(AgentNetworkFence, ConnectionFold) {
    // Sets the process to a marker text because the statistics keep agents, hosts and protocols
    // but no process. The fixed 10 bytes sent and 3 received keep the expected totals easy to work
    // out.
    auto conn = [](const char* agent, const char* host, fence::Protocol p, std::int64_t t) {
        fence::AgentConnection c;
        c.agent = agent;
        c.process = "not read";
        c.host = host;
        c.protocol = p;
        c.timestamp = t;
        c.bytes_sent = 10;
        c.bytes_received = 3;
        return c;
    };
    fence::EndpointStats s;
    auto big = conn("agent-1", "a.example", fence::Protocol::Https, 200);
    // Forces the sum to wrap: the largest value plus 10 gives 9, and the third connection's 10
    // makes it 19.
    big.bytes_sent = std::numeric_limits<std::uint64_t>::max();
    fence::fold_connections(s, std::vector{big, conn("agent-1", "b.example", fence::Protocol::Https, 0),
                                           conn("agent-2", "a.example", fence::Protocol::Dns, 150)});
    EXPECT_EQ(s.connections, 3u);
    EXPECT_EQ(s.agents, (Texts{"agent-1", "agent-2"}));
    EXPECT_EQ(s.hosts, (Texts{"a.example", "b.example"}));
    // Counted under the protocol's name, not its number, so renaming a protocol changes these
    // keys.
    EXPECT_EQ(s.per_protocol, (Counts{{"Https", 2}, {"Dns", 1}}));
    EXPECT_EQ(s.bytes_sent, 19u);  // wrapped
    EXPECT_EQ(s.bytes_received, 9u);
    // The connection at time 0 is counted but has no say in the span, which leaves 150 and 200.
    EXPECT_EQ(s.earliest, 150);
    EXPECT_EQ(s.latest, 200);

    const auto before = s;
    // Run on a filled record rather than a fresh one, so that a fold resetting any field on an
    // empty batch would be noticed.
    fence::fold_connections(s, std::vector<fence::AgentConnection>{});
    EXPECT_EQ(s, before);
}

TEST(AgentNetworkFence, Holders) {
    const fence::AgentNetworkFence m;
    m.connections.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 50u);
        EXPECT_EQ(s.buffer().capacity(), 50u);
        EXPECT_EQ(s.accumulated(), fence::EndpointStats{});
    });
    m.recent_connections.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 5'000u);
        EXPECT_EQ(p.entries().capacity(), 5'000u);
        // The window is ten minutes, and an entry count of 5,000 bounds it as well.
        EXPECT_EQ(*p.max_age(), std::chrono::seconds(600));
    });
    EXPECT_EQ(m.counters, (tessik_core::kit::Counters<7>{}));
    EXPECT_TRUE(m.alerts().empty());
}

// The defaults give a plain-text copy from the editor at time 100, so a case states only how its
// event differs.
clip::ClipboardEvent event(std::uint64_t size, std::int64_t t = 100, const char* source = "editor") {
    clip::ClipboardEvent e;
    e.size = size;
    e.timestamp = t;
    e.source_app = source;
    e.data_type = clip::ClipboardDataType::PlainText;
    return e;
}

TEST(ClipboardExfilDetector, FoldSizesAndCounts) {
    struct Case { const char* what; std::vector<std::uint64_t> sizes; double mean; std::uint64_t max; };
    // A mean of 15 for 0 and 30 shows that an event of size 0 still counts in the divisor; leaving
    // it out would give 30. A lone 0 must give a mean of 0, not a division by nothing.
    for (const Case& c : {Case{"10 and 20", {10, 20}, 15.0, 20}, Case{"a first event of 0", {0}, 0.0, 0},
                          Case{"0 then 30", {0, 30}, 15.0, 30}, Case{"one of 7", {7}, 7.0, 7}}) {
        std::vector<clip::ClipboardEvent> batch;
        for (auto size : c.sizes) batch.push_back(event(size));
        // A fresh record for each case, since the fold adds to whatever it is given.
        clip::ClipboardStats s;
        clip::fold_clipboard(s, batch);
        EXPECT_EQ(s.events, c.sizes.size()) << c.what;
        EXPECT_DOUBLE_EQ(s.mean_size, c.mean) << c.what;
        EXPECT_EQ(s.max_size, c.max) << c.what;
    }

    // Carries both flags and a time of 0, while agent_copy has only the agent flag. That separates
    // the two counters (1 secret, 2 by an agent) and leaves the span to the other two events, 90
    // to 100.
    auto secret = event(5, 0, "terminal");
    secret.contains_secret = true;
    secret.by_agent = true;
    secret.data_type = clip::ClipboardDataType::Code;
    auto agent_copy = event(5, 90, "terminal");
    agent_copy.by_agent = true;
    clip::ClipboardStats s;
    clip::fold_clipboard(s, std::vector{event(1), secret, agent_copy});
    EXPECT_EQ(s.secrets, 1u);
    EXPECT_EQ(s.by_agent, 2u);
    EXPECT_EQ(s.per_type, (Counts{{"PlainText", 2}, {"Code", 1}}));
    // Both terminal events share one key although their data types differ, so the two maps are
    // counted independently.
    EXPECT_EQ(s.per_source, (Counts{{"editor", 1}, {"terminal", 2}}));
    EXPECT_EQ(s.earliest, 90);
    EXPECT_EQ(s.latest, 100);

    const auto before = s;
    clip::fold_clipboard(s, std::vector<clip::ClipboardEvent>{});
    EXPECT_EQ(s, before);
}

TEST(ClipboardExfilDetector, WindowScanFindsNothing) {
    const clip::ClipboardExfilDetector m;
    // The span in the loop below only points at this vector, so it has to outlive the read call.
    const std::vector<clip::ClipboardEvent> one{event(4'096)};
    m.scans.read([&](const auto& c) {
        EXPECT_EQ(c.max_inputs(), 1'000u);
        // Nothing is cached until the window has been evaluated; the calls below run the function
        // directly on spans of their own.
        EXPECT_FALSE(c.cached_result().has_value());
        // An empty window and one with an event must give the same default result: the scan
        // reports Unknown, no findings and no block whatever it is handed.
        for (std::span<const clip::ClipboardEvent> window : {std::span<const clip::ClipboardEvent>{}, std::span(one)}) {
            const clip::ScanResult r = (*c.compute())(window);
            EXPECT_EQ(r, clip::ScanResult{});
            EXPECT_EQ(r.data_type, clip::ClipboardDataType::Unknown);
            EXPECT_TRUE(r.event_id.empty() && r.source_app.empty() && r.reason.empty() && r.findings.empty());
            EXPECT_FALSE(r.destination_app || r.agent);
            EXPECT_EQ(r.size + r.sequence + r.risk + r.secrets_found + r.personal_data_found, 0u);
            EXPECT_FALSE(r.sensitive || r.blocked);
            EXPECT_EQ(r.confidence + r.category + r.action, 0);
        }
    });
}

TEST(ClipboardExfilDetector, Holders) {
    const clip::ClipboardExfilDetector m;
    m.events.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 50u);
        EXPECT_EQ(s.buffer().capacity(), 50u);
        EXPECT_EQ(s.accumulated(), clip::ClipboardStats{});
    });
    m.contents.read([](const auto& d) {
        EXPECT_EQ(d.capacity(), 0u);  // default sizing
        EXPECT_EQ(d.total_inserts(), 0u);
    });
    // Compares with a value-initialised set, so all six counters are checked at once.
    EXPECT_EQ(m.counters, (tessik_core::kit::Counters<6>{}));
    EXPECT_TRUE(m.alerts().empty());
}

}  // namespace
