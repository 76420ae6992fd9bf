#pragma once
// Keeps one copy of each distinct content; keys refer to contents, which are reference counted.
// Contents are found by their XXH3-64 hash and confirmed by their bytes, so two contents whose hashes
// collide are still kept apart.
#include <algorithm>
#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <unordered_map>

#include "tessik_core/kit/hash.hpp"
#include "tessik_core/presized.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::dedup {

std::uint64_t content_hash(std::span<const std::uint8_t> bytes);

template <typename V>
std::span<const std::uint8_t> bytes_of(const V& value) {
    return std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size() * sizeof(value[0]));
}

// How the store hashes a value; tests replace it to force collisions.
struct Xxh3 {
    template <typename V>
    std::uint64_t operator()(const V& value) const {
        return content_hash(bytes_of(value));
    }
};

template <typename K, typename V, typename ContentHash = Xxh3>
class DedupStore {
public:
    DedupStore() = default;
    static DedupStore with_capacity(std::size_t n) { return DedupStore(n); }

    void insert(K key, V value) {
        total_inserts_ += 1;
        const std::uint64_t h = ContentHash{}(value);
        auto& keys = key_hashes_.for_insert();
        auto& contents = contents_.for_insert();
        if (auto it = keys.find(key); it != keys.end()) release(it->second);
        auto& bucket = contents[h];
        auto found = std::find_if(bucket.begin(), bucket.end(), [&](const Stored& s) {
            return std::ranges::equal(bytes_of(s.value), bytes_of(value));
        });
        if (found != bucket.end()) {
            dedup_hits_ += 1;  // the incoming copy is dropped with `value`
        } else {
            bucket.push_back(Stored{std::move(value), 0});
            found = std::prev(bucket.end());
        }
        found->refs += 1;
        keys.insert_or_assign(std::move(key), Ref{h, found});
    }

    std::uint64_t total_inserts() const { return total_inserts_; }
    std::uint64_t dedup_hits() const { return dedup_hits_; }
    // Distinct contents stored.
    std::size_t content_count() const {
        std::size_t n = 0;
        for (const auto& [_, bucket] : contents_.get()) n += bucket.size();
        return n;
    }
    std::size_t key_count() const { return key_hashes_->size(); }
    const V* get(const K& key) const {
        auto it = key_hashes_->find(key);
        return it == key_hashes_->end() ? nullptr : &it->second.content->value;
    }
    // How many keys refer to the content that `key` refers to (0 for an unknown key).
    std::size_t ref_count(const K& key) const {
        auto it = key_hashes_->find(key);
        return it == key_hashes_->end() ? 0 : it->second.content->refs;
    }
    std::size_t capacity() const { return key_hashes_.capacity(); }
    std::size_t reserved() const { return key_hashes_.reserved(); }

private:
    struct Stored {
        V value;
        std::size_t refs;
    };
    using Bucket = std::list<Stored>;  // almost always one content; more only on a hash collision
    struct Ref {
        std::uint64_t hash;
        typename Bucket::iterator content;
    };

    TESSIK_START_UP explicit DedupStore(std::size_t n) : contents_(n), key_hashes_(n) {}

    // The key stops referring to its content; the last reference releases the copy.
    void release(const Ref& ref) {
        auto& stored = *ref.content;
        if (stored.refs > 1) {
            stored.refs -= 1;
            return;
        }
        auto bucket = contents_.for_update().find(ref.hash);
        bucket->second.erase(ref.content);
        if (bucket->second.empty()) contents_.for_update().erase(bucket);
    }

    Presized<std::unordered_map<std::uint64_t, Bucket>> contents_;
    Presized<std::unordered_map<K, Ref, kit::SeededHash>> key_hashes_;
    std::uint64_t total_inserts_ = 0;
    std::uint64_t dedup_hits_ = 0;
};

}  // namespace tessik_core::dedup

namespace tessik_core {
using dedup::DedupStore;
}
