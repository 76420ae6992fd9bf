// Every foundation header compiles on its own and together.
#include "tessik_core/compression.hpp"
#include "tessik_core/dedup.hpp"
#include "tessik_core/differential.hpp"
#include "tessik_core/error.hpp"
#include "tessik_core/hierarchical.hpp"
#include "tessik_core/metrics.hpp"
#include "tessik_core/pruning.hpp"
#include "tessik_core/reversible.hpp"
#include "tessik_core/sparse.hpp"
#include "tessik_core/streaming.hpp"
#include "tessik_core/tiered_cache.hpp"
#include "tessik_core/vq_codec.hpp"

#include <gtest/gtest.h>

TEST(Headers, InstantiateEveryHolder) {
    tessik_core::TieredCache<std::string, std::string> cache(10);
    cache.insert_to_hot("k", "v", 1);
    tessik_core::DedupStore<std::string, std::vector<std::uint8_t>> store;
    store.insert("k", {1, 2});
    tessik_core::SparseMatrix<std::string, std::string, double> m(0.0);
    m.set("a", "b", 1.0);
    tessik_core::HierarchicalState<double> h(6, 64);
    tessik_core::ReversibleComputation<double, double> r([](std::span<const double>) { return 0.0; }, 10);
    tessik_core::StreamAccumulator<double, double> s(128, [](double&, std::span<const double>) {}, 0.0);
    tessik_core::DifferentialStore<std::string, std::string> d;
    tessik_core::PruningMap<std::string, int> p(10, std::nullopt);
    tessik_core::VqCodec v(4, 2);
    SUCCEED();
}
