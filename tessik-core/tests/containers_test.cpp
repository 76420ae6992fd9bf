// Sparse matrix, codebook and the state holders: their parameters and invariants.
#include <cmath>

#include <gtest/gtest.h>

#include "tessik_core/differential.hpp"
#include "tessik_core/hierarchical.hpp"
#include "tessik_core/pruning.hpp"
#include "tessik_core/reversible.hpp"
#include "tessik_core/sparse.hpp"
#include "tessik_core/streaming.hpp"
#include "tessik_core/vq_codec.hpp"

namespace {

// A cell is stored only while its value differs from the default, so `len` counts the non-default
// cells. Setting the default on a stored cell removes it.
TEST(SparseMatrix, DefaultCellsAreNeverStored) {
    tessik_core::SparseMatrix<std::string, std::string, double> m(0.0);
    m.set("tls", "kex", 0.0);  // absent and default: nothing changes
    EXPECT_EQ(m.len(), 0u);
    m.set("tls", "kex", 0.7);
    m.set("tls", "kex", 0.9);  // replaced in place
    EXPECT_EQ(m.len(), 1u);
    EXPECT_EQ(m.get("tls", "kex"), 0.9);
    m.set("tls", "kex", -0.0);  // equals 0.0, so the cell goes
    EXPECT_EQ(m.len(), 0u);
    // `get` alone could not prove the removal: it gives the default for an absent cell, and a
    // stored -0.0 would also compare equal to 0.0.
    EXPECT_FALSE(m.contains("tls", "kex"));
    EXPECT_EQ(m.get("tls", "kex"), 0.0);
    m.set("ssh", "sig", std::nan(""));  // NaN differs from everything
    EXPECT_TRUE(m.contains("ssh", "sig"));

    // NaN does not equal itself, so with a NaN default even setting the default stores a cell.
    tessik_core::SparseMatrix<int, int, double> nan_default(std::nan(""));
    nan_default.set(1, 1, std::nan(""));
    EXPECT_EQ(nan_default.len(), 1u);
}

TEST(VqCodec, Sizes) {
    struct Case { std::size_t k, dim; };
    for (auto [k, dim] : {Case{64, 4}, Case{128, 12}, Case{256, 16}, Case{256, 8}, Case{128, 16}, Case{128, 8},
                          Case{0, 3}}) {
        tessik_core::VqCodec c(k, dim);
        EXPECT_EQ(c.k(), k);
        EXPECT_EQ(c.dim(), dim);
        EXPECT_EQ(c.codebook().capacity(), k);
        // The capacity is a limit, not an allocation: nothing is reserved until entries arrive. A
        // codebook of size 0 is accepted too.
        EXPECT_EQ(c.codebook().reserved(), 0u);
        EXPECT_TRUE(c.codebook().get().empty());
        EXPECT_FALSE(c.trained());
    }
    // An impossible size fails in the constructor, not at a later insertion.
    EXPECT_THROW(tessik_core::VqCodec(SIZE_MAX, 1), std::length_error);
    struct Flow {};
    tessik_core::StructuredVqCodec<Flow> flows(256, 16);
    EXPECT_EQ(flows.codec().k(), 256u);
}

TEST(StateHolders, HierarchicalLevels) {
    struct Case { std::uint32_t levels; std::size_t capacity; };
    for (auto [l, c] : {Case{6, 64}, Case{8, 64}, Case{6, 10}, Case{8, 30}, Case{6, 20}, Case{8, 16}}) {
        tessik_core::HierarchicalState<double> h(l, c);
        // Fatal on a mismatch, so the checks of the single levels below run on the expected number
        // of queues.
        ASSERT_EQ(h.levels().size(), l);
        for (const auto& q : h.levels()) {
            EXPECT_TRUE(q.empty());
            EXPECT_EQ(q.capacity(), c);
        }
        EXPECT_EQ(h.level_capacity(), c);
        EXPECT_EQ(h.level_count(), l);
        EXPECT_EQ(h.checkpoint_count(), 0u);
        // No merge function was given, so the holder reports none instead of a default one.
        EXPECT_FALSE(h.merge().has_value());
    }
    tessik_core::HierarchicalState<int> merged(6, 64, [](const int& a, const int& b) { return a + b; });
    // The first `*` unwraps the optional, the second reaches the stored function, which is then
    // called with 2 and 3.
    EXPECT_EQ((*merged.merge())(2, 3), 5);
}

// After 0, 1, 2 the queue is full, so pushing 3 hands back 0 and leaves 1, 2, 3. Popping 1 frees a
// slot, so pushing 4 evicts nothing and 2, 3, 4 remain, with index 0 the oldest.
TEST(StateHolders, RingQueueHoldsItsCapacityWithoutGrowing) {
    tessik_core::RingQueue<int> q(3);
    EXPECT_EQ(q.reserved(), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(q.push_back(i).has_value());
    EXPECT_EQ(q.reserved(), 3u);
    EXPECT_EQ(q.push_back(3), 0);  // full: the front gives way
    EXPECT_EQ(q.pop_front(), 1);
    EXPECT_FALSE(q.push_back(4).has_value());
    EXPECT_EQ((std::vector<int>{q[0], q[1], q[2]}), (std::vector<int>{2, 3, 4}));
}

TEST(StateHolders, ReversibleStreamingDifferentialPruning) {
    // 1000 and 500 are not powers of two, so a limit rounded up to one would fail here.
    for (std::size_t h : {4096u, 2048u, 1024u, 8192u, 1000u, 500u}) {
        tessik_core::ReversibleComputation<std::pair<std::string, double>, double> r(
            [](std::span<const std::pair<std::string, double>> in) { return static_cast<double>(in.size()); }, h);
        EXPECT_EQ(r.max_inputs(), h);
        EXPECT_FALSE(r.cached_result().has_value());
        EXPECT_TRUE(r.inputs().empty());
        EXPECT_FALSE(r.aux_compute().has_value());
        auto shared = r.compute();  // shareable between threads
        // An empty span has size 0, so the function yields 0.0; calling it directly leaves the
        // holder's cached result out of the matter.
        EXPECT_EQ((*shared)({}), 0.0);
    }

    // The last argument is the starting value: `accumulated` gives 100.0 before any batch is
    // folded. The function adds the number of items, not their values.
    tessik_core::StreamAccumulator<double, double> s(128, [](double& acc, std::span<const double> b) { acc += b.size(); }, 100.0);
    EXPECT_EQ(s.accumulated(), 100.0);
    EXPECT_EQ(s.batch_size(), 128u);
    EXPECT_EQ(s.buffer().capacity(), 128u);
    EXPECT_TRUE(s.buffer().get().empty());
    // The counters are summed, so one check covers all three starting at zero.
    EXPECT_EQ(s.items_seen() + s.batches_folded() + s.items_dropped(), 0u);

    // Built without arguments to pin the defaults: a snapshot interval of 64, with automatic
    // snapshots on.
    tessik_core::DifferentialStore<std::uint32_t, std::string> d;
    EXPECT_EQ(d.snapshot_interval(), 64u);
    EXPECT_TRUE(d.auto_snapshot());
    EXPECT_TRUE(d.diffs().empty() && d.snapshots().empty() && d.current().empty());

    tessik_core::PruningMap<std::string, int> ageless(10000, std::nullopt);
    EXPECT_FALSE(ageless.max_age().has_value());  // absent, not a zero duration
    tessik_core::PruningMap<std::uint64_t, int> aged(8192, std::chrono::seconds(86400));
    EXPECT_EQ(*aged.max_age(), std::chrono::seconds(86400));
    EXPECT_EQ(aged.max_entries(), 8192u);
    EXPECT_EQ(aged.entries().capacity(), 8192u);
    // As with the codebook, the limit of 8192 entries reserves no storage up front.
    EXPECT_EQ(aged.entries().reserved(), 0u);
    EXPECT_EQ(aged.pruned(), 0u);
}

}  // namespace
