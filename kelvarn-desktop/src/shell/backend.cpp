/*
 * Puts a fixed prefix before an error text, so both back ends word their fatal messages alike.
 */
#include "shell/backend.hpp"

#include <fmt/format.h>

namespace app_lib::shell {

std::string run_error_message(std::string_view error) {
    return fmt::format("error while running the application: {}", error);
}

std::string setup_error_message(std::string_view error) { return fmt::format("Failed to setup app: {}", error); }

}  // namespace app_lib::shell
