#pragma once
// The network library's five-level severity and its alert record. Network modules are held, not
// alert sources, so no network alert reaches the dashboard.
#include <cstdint>
#include <optional>
#include <string>

#include <tessik_core/kit/severity.hpp>

namespace tessik_network::types {

using Severity = tessik_core::kit::FiveLevelSeverity;
using tessik_core::kit::severity_name;

struct Alert {
    std::string title;
    std::string details;
    std::optional<std::string> source;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t signature_id = 0;
    Severity severity = Severity::Info;

    friend bool operator==(const Alert&, const Alert&) = default;
};

}  // namespace tessik_network::types
