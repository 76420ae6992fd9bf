// The network library's stream folds, each over the cases that tell a right fold from a near miss.
#include "tessik_network/address_folds.hpp"
#include "tessik_network/firewall.hpp"
#include "tessik_network/flow_monitor.hpp"
#include "tessik_network/protocol_analyzer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using tessik_network::types::FlowRecord;
using tessik_network::types::IpAddr;
using tessik_network::types::TransportProtocol;

const IpAddr kA = IpAddr::v4(10, 0, 0, 1);
const IpAddr kB = IpAddr::v4(10, 0, 0, 2);
const IpAddr kMappedA = IpAddr::v6({0, 0, 0, 0, 0, 0xffff, 0x0a00, 0x0001});  // ::ffff:10.0.0.1

// Leaves protocol, packet counts and last_seen at their defaults, so tests that need them set them
// afterwards. The default protocol is counted under number 6 in the cumulative test below.
FlowRecord flow(IpAddr src, IpAddr dst, std::uint64_t bytes_out, std::uint64_t bytes_in = 0) {
    FlowRecord r;
    r.src = src;
    r.dst = dst;
    r.src_port = 40000;
    r.dst_port = 443;
    r.bytes_out = bytes_out;
    r.bytes_in = bytes_in;
    return r;
}

// The first figure accumulates over batches (3, 4, 6, 6), while the second is replaced by each
// batch (2, 1, 2, 0), even by an empty one.
TEST(EventsAndDistinctAddresses, CountsEventsAndTheLatestBatchsDistinctAddresses) {
    using Summary = tessik_network::address_folds::AddressWindowSummary<struct Test>;
    const tessik_network::address_folds::EventsAndDistinctAddresses fold;
    Summary s;
    const std::vector<IpAddr> first{kA, kA, kB};
    fold(s, std::span(first));
    EXPECT_EQ(s, (Summary{3, 2, 0}));
    const std::vector<IpAddr> second{IpAddr::v4(10, 0, 0, 3)};
    fold(s, std::span(second));
    EXPECT_EQ(s, (Summary{4, 1, 0}));

    const std::vector<IpAddr> mixed{kA, kMappedA};  // same bytes on the wire, different families
    fold(s, std::span(mixed));
    EXPECT_EQ(s, (Summary{6, 2, 0}));
    fold(s, std::span<const IpAddr>{});
    EXPECT_EQ(s, (Summary{6, 0, 0}));
}

TEST(PerConnectionAggregate, AddsPerTupleAndKeepsTheLatestLastSeen) {
    using tessik_network::firewall::ConnAccum;
    tessik_network::firewall::ConnAccums acc;
    // r1 and r2 share a tuple, and r2 comes later in the batch with the smaller last_seen, which
    // tells "last record wins" from "maximum wins".
    FlowRecord r1 = flow(kA, kB, 10, 20);
    r1.packets_out = 1;
    r1.packets_in = 1;
    r1.last_seen = 5;
    FlowRecord r2 = flow(kA, kB, 1, 2);
    r2.packets_out = 2;
    r2.packets_in = 3;
    r2.last_seen = 4;
    FlowRecord reversed = r1;
    std::swap(reversed.src, reversed.dst);
    std::swap(reversed.src_port, reversed.dst_port);

    const std::vector<FlowRecord> batch{r1, r2, reversed};
    tessik_network::firewall::PerConnectionAggregate{}(acc, std::span(batch));
    ASSERT_EQ(acc.size(), 2u);
    // Sums are 10+1 and 20+2 bytes and 1+1+2+3 packets. last_seen is 4, from the record folded
    // last, not the larger 5.
    EXPECT_EQ(acc.at(tessik_network::types::flow_key(r1)), (ConnAccum{11, 22, 7, 4}));
    // The key has a direction: swapping the endpoints makes a second entry, not an addition to the
    // first.
    EXPECT_EQ(acc.at(tessik_network::types::flow_key(reversed)), (ConnAccum{10, 20, 2, 5}));

    FlowRecord huge = r1;
    huge.bytes_out = std::numeric_limits<std::uint64_t>::max();
    const std::vector<FlowRecord> wrap{huge};
    // Folds into the same acc, so the sum starts from the 11 left by the first batch.
    tessik_network::firewall::PerConnectionAggregate{}(acc, std::span(wrap));
    EXPECT_EQ(acc.at(tessik_network::types::flow_key(r1)).bytes_out, 10u);  // 11 + (2^64 - 1) wraps
}

TEST(ScoreWindow, CountsAboveHalfAndSumsWithNaN) {
    using tessik_network::protocol_analyzer::ProtoWindowSummary;
    ProtoWindowSummary s;
    // 0.5 sits on the threshold and isn't counted as above it; NaN compares false there too, yet
    // it still adds to count and turns the sum into NaN.
    const std::vector<float> batch{0.5f, 0.75f, std::numeric_limits<float>::quiet_NaN()};
    tessik_network::protocol_analyzer::ScoreWindow{}(s, std::span(batch));
    EXPECT_EQ(s.count, 3u);
    EXPECT_EQ(s.above_half, 1u);
    EXPECT_TRUE(std::isnan(s.sum));
    EXPECT_EQ(s.reserved_a, 0u);
    EXPECT_EQ(s.reserved_b, 0u);
}

// GoogleTest builds a new fixture for each test, so stats starts empty, and repeated fold calls
// within one test accumulate.
class FlowWindowTest : public ::testing::Test {
protected:
    void fold(const std::vector<FlowRecord>& batch) { tessik_network::flow_monitor::FlowWindow{}(stats, std::span(batch)); }
    tessik_network::flow_monitor::FlowWindowStats stats;
};

TEST_F(FlowWindowTest, OneSourceAddsUp) {
    fold({flow(kA, kB, 100), flow(kA, kB, 200), flow(kA, kB, 300)});
    EXPECT_EQ(stats.top_sources, (decltype(stats.top_sources){{kA, 600}}));
    EXPECT_EQ(stats.flows, 3u);
    EXPECT_EQ(stats.bytes, 600u);
    EXPECT_EQ(stats.distinct_sources, 1u);
    EXPECT_EQ(stats.distinct_destinations, 1u);
    EXPECT_EQ(stats.flows_by_port.at(443), 3u);
}

TEST_F(FlowWindowTest, KeepsTheTenLargestSources) {
    std::vector<FlowRecord> batch;
    for (std::uint8_t i = 1; i <= 11; ++i) batch.push_back(flow(IpAddr::v4(10, 0, 1, i), kB, 100u * i));
    fold(batch);
    ASSERT_EQ(stats.top_sources.size(), 10u);
    EXPECT_EQ(stats.top_sources.front(), std::make_pair(IpAddr::v4(10, 0, 1, 11), std::uint64_t{1100}));
    EXPECT_EQ(stats.top_sources.back(), std::make_pair(IpAddr::v4(10, 0, 1, 2), std::uint64_t{200}));
    EXPECT_EQ(stats.distinct_sources, 11u);
}

TEST_F(FlowWindowTest, EqualBytesOrderByFamilyThenAddress) {
    // kB reaches 120 only if bytes_in is counted (50 + 70). The other two tie at 50, and kMappedA
    // comes first in the batch, so input order can't produce the expected result.
    fold({flow(kMappedA, kA, 50), flow(kB, kA, 50), flow(kA, kB, 50), flow(kB, kA, 0, 70)});
    EXPECT_EQ(stats.top_sources, (decltype(stats.top_sources){{kB, 120}, {kA, 50}, {kMappedA, 50}}));
}

TEST_F(FlowWindowTest, CumulativeCountsAddUpAndLatestBatchFiguresReplace) {
    FlowRecord udp = flow(kA, kB, 10, 5);
    udp.protocol = TransportProtocol::udp();
    udp.packets_out = 2;
    udp.packets_in = 1;
    FlowRecord gre = flow(kB, IpAddr::v4(10, 0, 0, 9), 1);
    gre.protocol = TransportProtocol::other(47);
    gre.dst_port = 0;
    fold({udp, udp});
    fold({gre, flow(kB, kA, 4)});

    // Four flows carry 15 + 15 + 1 + 4 = 35 bytes, and only the two UDP ones carry packets, 3
    // each.
    EXPECT_EQ(stats.flows, 4u);
    EXPECT_EQ(stats.bytes, 35u);
    EXPECT_EQ(stats.packets, 6u);
    EXPECT_EQ(stats.flows_by_protocol, (tessik_core::kit::Map<std::uint8_t, std::uint64_t>{{17, 2}, {47, 1}, {6, 1}}));
    EXPECT_EQ(stats.flows_by_port, (tessik_core::kit::Map<std::uint16_t, std::uint64_t>{{443, 3}, {0, 1}}));
    // Only the second batch shows here: kB sent 1 + 4 bytes to two destinations, and kA's 30 bytes
    // from the first batch are gone.
    EXPECT_EQ(stats.top_sources, (decltype(stats.top_sources){{kB, 5}}));
    EXPECT_EQ(stats.distinct_sources, 1u);
    EXPECT_EQ(stats.distinct_destinations, 2u);

    const auto before = stats;
    // An empty batch keeps the cumulative totals but clears the per-batch figures.
    fold({});
    EXPECT_EQ(stats.flows, before.flows);
    EXPECT_EQ(stats.bytes, before.bytes);
    EXPECT_EQ(stats.flows_by_protocol, before.flows_by_protocol);
    EXPECT_TRUE(stats.top_sources.empty());
    EXPECT_EQ(stats.distinct_sources, 0u);
    EXPECT_EQ(stats.distinct_destinations, 0u);
}

}  // namespace
