#pragma once
// A container that knows the capacity its owner gave it and reserves all of it in one step at the
// first insertion. An idle holder costs nothing; a filled one never grows or rehashes.
#include <cstddef>
#include <utility>

namespace tessik_core {

template <typename Container>
class Presized {
public:
    explicit Presized(std::size_t capacity = 0) : capacity_(capacity) {}

    std::size_t capacity() const { return capacity_; }
    // The room reserved so far: 0 before the first insertion, `capacity` after it.
    std::size_t reserved() const { return reserved_ ? capacity_ : 0; }

    const Container& get() const { return items_; }
    const Container* operator->() const { return &items_; }

    // The container, ready to insert into.
    Container& for_insert() {
        if (!reserved_) {
            if (capacity_ > 0) items_.reserve(capacity_);
            reserved_ = true;
        }
        return items_;
    }
    // The container for changes that never add (erase, update in place).
    Container& for_update() { return items_; }

private:
    Container items_;
    std::size_t capacity_;
    bool reserved_ = false;
};

}  // namespace tessik_core
