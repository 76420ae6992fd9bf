/*
 * Converts the alerts of differently typed engine modules into one record type. make_adapter wraps
 * a module and its domain in a callable; each call asks the module for its current alerts and
 * passes them through unify.
 */
#pragma once
// Maps any engine library's alert record to the dashboard's record. The library's severity is named
// through its own `severity_name`, found by argument-dependent lookup.
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tessik/records.hpp"
#include <tessik_core/start_up.hpp>

namespace app_lib::tessik {

template <typename Alert>
concept EngineAlert = requires(Alert a) {
    { a.component } -> std::convertible_to<std::string>;
    { a.title } -> std::convertible_to<std::string>;
    { a.details } -> std::convertible_to<std::string>;
    { a.timestamp } -> std::convertible_to<std::int64_t>;
    { severity_name(a.severity) } -> std::convertible_to<std::string_view>;
};

// Takes the vector by value so that the text fields can be moved out of it; the order of the
// alerts is kept.
template <EngineAlert Alert>
std::vector<UnifiedAlert> unify(std::vector<Alert> alerts, std::string_view domain) {
    std::vector<UnifiedAlert> out;
    out.reserve(alerts.size());
    for (auto& a : alerts) {
        out.push_back(UnifiedAlert{static_cast<std::int64_t>(a.timestamp), std::string(severity_name(a.severity)),
                                   std::string(domain), std::move(a.component), std::move(a.title),
                                   std::move(a.details)});
    }
    return out;
}

// The closure shares ownership, so the module lives at least as long as its alert source. It holds
// the module as const, so alerts() must be callable on a const object.
template <typename Module>
TESSIK_START_UP auto make_adapter(std::shared_ptr<Module> module, std::string domain) {
    return [module = std::shared_ptr<const Module>(std::move(module)), domain = std::move(domain)] {
        return unify(module->alerts(), domain);
    };
}

}  // namespace app_lib::tessik
