#pragma once
// The foundation's holders as modules keep them: each behind its own lock, keyed by text unless said.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tessik_core/dedup.hpp"
#include "tessik_core/differential.hpp"
#include "tessik_core/hierarchical.hpp"
#include "tessik_core/kit/compute.hpp"
#include "tessik_core/kit/locked.hpp"
#include "tessik_core/pruning.hpp"
#include "tessik_core/reversible.hpp"
#include "tessik_core/sparse.hpp"
#include "tessik_core/streaming.hpp"

namespace tessik_core::kit {

template <typename T>
using History = Locked<HierarchicalState<T>>;  // (levels, capacity per level)

using Computation = Locked<ReversibleComputation<compute::Input, double>>;  // (compute, history limit)

template <typename I, typename O>
using Stream = Locked<StreamAccumulator<I, O>>;  // (batch size, fold, initial value)

using ChangeLog = Locked<DifferentialStore<std::string, std::string>>;

template <typename T, typename K = std::string>
using Pruned = Locked<PruningMap<K, T>>;  // (entry limit, maximum age or nullopt)

using Dedup = Locked<DedupStore<std::string, std::string>>;

template <typename Cell = double, typename R = std::string, typename C = std::string>
using Matrix = Locked<SparseMatrix<R, C, Cell>>;  // (default value)

using Blob = std::vector<std::uint8_t>;
using Blobs = Locked<std::vector<Blob>>;

}  // namespace tessik_core::kit
