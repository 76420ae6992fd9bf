#pragma once
// A bounded double-ended queue over one buffer reserved at its first insertion.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "tessik_core/presized.hpp"

namespace tessik_core {

template <typename T>
class RingQueue {
public:
    explicit RingQueue(std::size_t capacity) : slots_(capacity) {}

    std::size_t capacity() const { return slots_.capacity(); }
    std::size_t reserved() const { return slots_.reserved(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Adds at the back; a full queue gives up its front item, which is returned.
    std::optional<T> push_back(T item) {
        if (capacity() == 0) return item;
        auto& buf = slots_.for_insert();
        if (buf.size() < capacity()) {  // still filling the reserved room
            buf.push_back(std::move(item));
            ++size_;
            return std::nullopt;
        }
        if (size_ < capacity()) {
            buf[(head_ + size_) % capacity()] = std::move(item);
            ++size_;
            return std::nullopt;
        }
        std::optional<T> evicted = std::move(buf[head_]);
        buf[head_] = std::move(item);
        head_ = (head_ + 1) % capacity();
        return evicted;
    }
    std::optional<T> pop_front() {
        if (size_ == 0) return std::nullopt;
        auto& buf = slots_.for_update();
        std::optional<T> item = std::move(buf[head_]);
        head_ = (head_ + 1) % capacity();
        --size_;
        return item;
    }
    const T& operator[](std::size_t i) const { return slots_.get()[(head_ + i) % capacity()]; }

private:
    Presized<std::vector<T>> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

}  // namespace tessik_core
