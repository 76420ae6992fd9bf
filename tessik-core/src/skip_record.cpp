/*
 * A skip is first sent out as a warning, then its rule and message are appended to the shared
 * entries.
 */
#include "tessik_core/kit/skip_record.hpp"

#include "tessik_core/diagnostics.hpp"

namespace tessik_core::kit {

void SkipRecord::add(std::string rule, std::string message, std::string_view target, std::string_view log_line) {
    warn(target, log_line);
    entries_.write([&](auto& list) { list.push_back({std::move(rule), std::move(message)}); });
}

}  // namespace tessik_core::kit
