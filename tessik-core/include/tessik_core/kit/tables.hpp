#pragma once
// Loading a module's built-in rows into its containers: room for every row is reserved first, then
// each row is turned into an element by `make` (by default the row itself) and added: appended to a
// list, inserted into a set, or put into a map, where a later row with the same key replaces an
// earlier one.
#include <concepts>
#include <functional>
#include <ranges>
#include <utility>

#include "tessik_core/kit/locked.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::kit {

namespace detail {
template <typename C>
concept ListLike = requires(C& c, typename C::value_type v) { c.push_back(std::move(v)); };
template <typename C>
concept MapLike = requires { typename C::mapped_type; };
}  // namespace detail

template <typename C, std::ranges::sized_range Rows, typename Make = std::identity>
TESSIK_START_UP void load(C& container, const Rows& rows, Make make = {}) {
    container.reserve(container.size() + std::ranges::size(rows));
    for (const auto& row : rows) {
        if constexpr (detail::ListLike<C>) {
            container.push_back(typename C::value_type(make(row)));
        } else if constexpr (detail::MapLike<C>) {
            auto [key, value] = make(row);
            container.insert_or_assign(typename C::key_type(std::move(key)), typename C::mapped_type(std::move(value)));
        } else {
            container.emplace(make(row));
        }
    }
}

// The same into a container behind its lock.
template <typename C, std::ranges::sized_range Rows, typename Make = std::identity>
TESSIK_START_UP void load(Locked<C>& holder, const Rows& rows, Make make = {}) {
    holder.write([&](C& container) { load(container, rows, std::move(make)); });
}

}  // namespace tessik_core::kit
