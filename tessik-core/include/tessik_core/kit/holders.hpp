#pragma once
// The foundation's holders as modules keep them: each behind its own lock, keyed by text unless said.
// Modules name them alike: cache, checkpoints, computation, stream, diffs, pruned, dedup, matrix,
// compressed, codec.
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
#include "tessik_core/vq_codec.hpp"

namespace tessik_core::kit {

template <typename T>
using History = Locked<HierarchicalState<T>>;  // (levels, capacity per level[, merge])

template <typename I = compute::Input, typename O = double>
using Computation = Locked<ReversibleComputation<I, O>>;  // (compute, history limit)

template <typename I, typename O>
using Stream = Locked<StreamAccumulator<I, O>>;  // (batch size, fold, initial value)

template <typename K = std::string, typename V = std::string>
using ChangeLog = Locked<DifferentialStore<K, V>>;  // ([snapshot interval])

template <typename T, typename K = std::string>
using Pruned = Locked<PruningMap<K, T>>;  // (entry limit, maximum age or nullopt)

template <typename K = std::string, typename V = std::string>
using Dedup = Locked<DedupStore<K, V>>;

template <typename Cell = double, typename R = std::string, typename C = std::string>
using Matrix = Locked<SparseMatrix<R, C, Cell>>;  // (default value)

using Blob = std::vector<std::uint8_t>;
using Blobs = Locked<std::vector<Blob>>;

using Codec = Locked<VqCodec>;  // (codebook size, dimension)

using pruning::max_age_from_seconds;

}  // namespace tessik_core::kit
