/*
 * Turns any TessikError into text, with the wording for each alternative chosen at compile time.
 */
#include "tessik_core/error.hpp"

#include <fmt/format.h>

namespace tessik_core::error {

std::string message_of(const TessikError& error) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, TotalBudgetExceeded>) {
                return fmt::format("total budget exceeded: {} of {} bytes", e.used, e.budget);
            } else if constexpr (std::is_same_v<E, ComponentBudgetExceeded>) {
                return fmt::format("component {} over its budget: {} of {} bytes", e.component, e.current, e.budget);
            } else if constexpr (std::is_same_v<E, NotInitialized>) {
                return "not initialized";
            } else if constexpr (std::is_same_v<E, Io>) {
                return e.code.message();
            } else {
                // Every alternative not named above lands here and must have a message member, or
                // this does not compile; a new error without one needs its own branch.
                return e.message;
            }
        },
        error);
}

}  // namespace tessik_core::error
