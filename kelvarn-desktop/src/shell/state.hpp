#pragma once
// Shared application state: one object per type, registered at start-up and handed to commands by type.
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <unordered_map>

namespace app_lib::shell {

class StateRegistry {
public:
    // Registers `value` under its type; false (and nothing changes) when that type is already held.
    template <typename T>
    bool manage(std::shared_ptr<T> value) {
        std::unique_lock guard(lock_);
        return entries_.emplace(std::type_index(typeid(T)), std::shared_ptr<const void>(std::move(value))).second;
    }

    // The object registered under T, or null when none was.
    template <typename T>
    std::shared_ptr<T> get() const {
        std::shared_lock guard(lock_);
        auto it = entries_.find(std::type_index(typeid(T)));
        if (it == entries_.end()) return nullptr;
        return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(it->second));
    }

private:
    mutable std::shared_mutex lock_;
    std::unordered_map<std::type_index, std::shared_ptr<const void>> entries_;
};

}  // namespace app_lib::shell
