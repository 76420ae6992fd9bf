#pragma once
// A bounded keyed cache in three tiers (hot, warm, cold) whose capacities split one total by the
// golden ratio. New entries enter hot; a full tier pushes its oldest entry one tier down, and entries
// pushed into cold are kept as compressed JSON. Every change of the charged bytes is reported to the
// accounting, once the cache has one.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "tessik_core/compression.hpp"
#include "tessik_core/metrics.hpp"
#include "tessik_core/presized.hpp"
#include "tessik_core/shared_mutex.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::tiered_cache {

inline constexpr double kHotRatio = 0.3819660112501052;
inline constexpr double kWarmRatio = 0.2360679774997897;

struct TierSplit {
    std::size_t hot = 0, warm = 0, cold = 0;  // shares as computed; the room each tier reserves
    friend bool operator==(const TierSplit&, const TierSplit&) = default;
};

// The shares of a total capacity; each tier's entry limit is its share, or 1 where that is 0.
TierSplit split_capacity(std::size_t capacity);

enum class Tier { Hot, Warm, Cold };

template <typename V>
struct Raw {
    V value;
};
struct Compressed {
    compression::Bytes bytes;
};
template <typename V>
using CachedValue = std::variant<Raw<V>, Compressed>;

template <typename V>
struct CacheEntry {
    CachedValue<V> value;
    std::chrono::steady_clock::time_point stamp;
    std::size_t size = 0;
    std::uint32_t access_count = 0;
};

// What a test may read of one entry.
struct EntryInfo {
    std::size_t size;
    std::uint32_t access_count;
    bool compressed;
};

template <typename K, typename V, typename Hash = std::hash<K>>
class TieredCache {
public:
    TESSIK_START_UP explicit TieredCache(std::size_t capacity) {
        const TierSplit s = split_capacity(capacity);
        hot_.init(s.hot);
        warm_.init(s.warm);
        cold_.init(s.cold);
    }
    TieredCache(const TieredCache&) = delete;
    TieredCache& operator=(const TieredCache&) = delete;

    // Attaches the shared accounting and the component name changes are reported under. Registers nothing.
    TESSIK_START_UP TieredCache& with_metrics(MetricsHandle metrics, std::string_view name) {
        std::unique_lock guard(hot_.lock);
        metrics_ = std::move(metrics);
        name_ = std::string(name);
        return *this;
    }

    void insert_to_hot(K key, V value, std::size_t size) {
        std::unique_lock hot_guard(hot_.lock);  // lock order: hot, warm, cold, then the accounting
        if (hot_.full()) {
            auto victim = hot_.pop_oldest();
            insert_to_warm(std::move(victim.first), std::move(std::get<Raw<V>>(victim.second.value).value),
                           victim.second.size);
        }
        store(hot_, std::move(key), CacheEntry<V>{Raw<V>{std::move(value)}, now(), size, 1});
        total_bytes_.fetch_add(size);
        allocated(size);
    }

    std::size_t hot_capacity() const { return hot_.capacity; }
    std::size_t warm_capacity() const { return warm_.capacity; }
    std::size_t cold_capacity() const { return cold_.capacity; }
    std::size_t total_bytes() const { return total_bytes_.load(); }
    std::string name() const {
        std::shared_lock guard(hot_.lock);
        return name_;
    }
    bool has_metrics() const {
        std::shared_lock guard(hot_.lock);
        return metrics_ != nullptr;
    }
    std::size_t len(Tier t) const {
        const auto& tier = pick(t);
        std::shared_lock guard(tier.lock);
        return tier.index.get().size();
    }
    // Room reserved so far: 0 until the tier's first insertion, then its whole share.
    std::size_t reserved(Tier t) const {
        const auto& tier = pick(t);
        std::shared_lock guard(tier.lock);
        return tier.index.reserved();
    }
    std::size_t bucket_count(Tier t) const {
        const auto& tier = pick(t);
        std::shared_lock guard(tier.lock);
        return tier.index->bucket_count();
    }
    std::optional<EntryInfo> entry(Tier t, const K& key) const {
        const auto& tier = pick(t);
        std::shared_lock guard(tier.lock);
        auto it = tier.index->find(key);
        if (it == tier.index->end()) return std::nullopt;
        const auto& e = it->second->second;
        return EntryInfo{e.size, e.access_count, std::holds_alternative<Compressed>(e.value)};
    }
    // The decoded value of an entry, for tests and diagnostics.
    std::optional<V> value(Tier t, const K& key) const {
        const auto& tier = pick(t);
        std::shared_lock guard(tier.lock);
        auto it = tier.index->find(key);
        if (it == tier.index->end()) return std::nullopt;
        const auto& v = it->second->second.value;
        if (const auto* raw = std::get_if<Raw<V>>(&v)) return raw->value;
        auto decoded = compression::decompress_and_deserialize<V>(std::get<Compressed>(v).bytes);
        return decoded ? std::optional<V>(std::move(*decoded)) : std::nullopt;
    }

private:
    using Order = std::list<std::pair<K, CacheEntry<V>>>;  // insertion order: the front is the oldest

    struct TierStore {
        mutable SharedMutex lock;
        Order order;
        Presized<std::unordered_map<K, typename Order::iterator, Hash>> index;
        std::size_t capacity = 1;

        TESSIK_START_UP void init(std::size_t share) {
            index = Presized<std::unordered_map<K, typename Order::iterator, Hash>>(share);
            capacity = share == 0 ? 1 : share;
        }
        bool full() const { return !order.empty() && order.size() >= capacity; }
        // Stamps only grow, so the oldest entry is the one inserted first: no scan is needed.
        std::pair<K, CacheEntry<V>> pop_oldest() {
            auto victim = std::move(order.front());
            index.for_update().erase(victim.first);
            order.pop_front();
            return victim;
        }
    };

    static std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }

    const TierStore& pick(Tier t) const { return t == Tier::Hot ? hot_ : t == Tier::Warm ? warm_ : cold_; }

    // Puts the entry in the tier (its lock held), discounting an entry of the same key it replaces.
    void store(TierStore& tier, K key, CacheEntry<V> entry) {
        auto& index = tier.index.for_insert();
        if (auto it = index.find(key); it != index.end()) {
            const std::size_t replaced = it->second->second.size;
            tier.order.erase(it->second);
            index.erase(it);
            total_bytes_.fetch_sub(replaced);
            released(replaced);
        }
        tier.order.emplace_back(key, std::move(entry));
        index.emplace(std::move(key), std::prev(tier.order.end()));
    }

    // The push-down step; the hot lock is held by the caller.
    void insert_to_warm(K key, V value, std::size_t size) {
        std::unique_lock warm_guard(warm_.lock);
        if (warm_.full()) {
            auto victim = warm_.pop_oldest();
            std::unique_lock cold_guard(cold_.lock);
            if (cold_.full()) {
                auto discarded = cold_.pop_oldest();
                total_bytes_.fetch_sub(discarded.second.size);
                released(discarded.second.size);
            }
            CacheEntry<V> entry{std::move(victim.second.value), now(), victim.second.size, 0};
            if (compress_cold_) {
                auto packed = compression::serialize_and_compress(std::get<Raw<V>>(entry.value).value);
                if (packed) {
                    if (packed->size() < entry.size) {
                        const std::size_t saved = entry.size - packed->size();
                        total_bytes_.fetch_sub(saved);
                        released(saved);
                        entry.size = packed->size();
                    }
                    entry.value = Compressed{std::move(*packed)};
                }
            }
            store(cold_, std::move(victim.first), std::move(entry));
        }
        store(warm_, std::move(key), CacheEntry<V>{Raw<V>{std::move(value)}, now(), size, 1});
    }

    // An over-budget answer is of no use to an insertion, which keeps its entry either way.
    void allocated(std::size_t bytes) {
        if (metrics_) (void)metrics_->record_allocation(name_, bytes);
    }
    void released(std::size_t bytes) {
        if (metrics_) metrics_->record_deallocation(name_, bytes);
    }

    TierStore hot_;
    TierStore warm_;
    TierStore cold_;
    std::chrono::seconds time_window_{300};
    std::uint32_t count_limit_ = 3;
    bool compress_cold_ = true;
    MetricsHandle metrics_;
    std::atomic<std::size_t> total_bytes_{0};
    std::string name_;
};

}  // namespace tessik_core::tiered_cache

namespace tessik_core {
using tiered_cache::TieredCache;
}
