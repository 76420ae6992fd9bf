#pragma once
// The alert record most engine libraries share. Each library names its own instance, so every
// library's record stays a distinct type:
//     using AiAlert = tessik_core::kit::Alert<struct AiLibrary>;
// A few libraries keep optional texts between the three texts and the timestamp (`Notes` of them),
// which never reach the dashboard.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tessik_core/kit/severity.hpp"

namespace tessik_core::kit {

template <typename Library, std::size_t Notes = 0>
struct Alert {
    std::string component;
    std::string title;
    std::string details;
    std::array<std::optional<std::string>, Notes> notes{};
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    Severity severity = Severity::Low;

    friend bool operator==(const Alert&, const Alert&) = default;
};

// Most libraries' record: exactly the five fields.
template <typename Library>
struct Alert<Library, 0> {
    std::string component;
    std::string title;
    std::string details;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    Severity severity = Severity::Low;

    friend bool operator==(const Alert&, const Alert&) = default;
};

}  // namespace tessik_core::kit
