#pragma once
// A matrix keyed by (row, column) that stores only the cells differing from its default value.
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "tessik_core/kit/hash.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::sparse {

template <typename R, typename C, typename V>
class SparseMatrix {
public:
    TESSIK_START_UP explicit SparseMatrix(V default_value) : default_value_(std::move(default_value)) {}

    // A value equal to the default removes the cell; any other value (NaN included) is stored.
    void set(R row, C col, V value) {
        auto key = std::make_pair(std::move(row), std::move(col));
        if (value == default_value_) {
            cells_.erase(key);
        } else {
            cells_.insert_or_assign(std::move(key), std::move(value));
        }
    }

    // The cell's value, or the default where none is stored.
    const V& get(const R& row, const C& col) const {
        auto it = cells_.find(std::make_pair(row, col));
        return it == cells_.end() ? default_value_ : it->second;
    }
    bool contains(const R& row, const C& col) const { return cells_.contains(std::make_pair(row, col)); }
    std::size_t len() const { return cells_.size(); }
    const V& default_value() const { return default_value_; }

private:
    std::unordered_map<std::pair<R, C>, V, kit::SeededHash> cells_;
    V default_value_;
    std::size_t rows_seen_ = 0;  // bookkeeping kept for future use; nothing reads it yet
    std::size_t cols_seen_ = 0;
};

}  // namespace tessik_core::sparse

namespace tessik_core {
using sparse::SparseMatrix;
}
