#include "tessik_phishing/link_scanner.hpp"

#include <fmt/format.h>

#include <variant>

#include <tessik_core/diagnostics.hpp>

namespace tessik_phishing::link_scanner {
namespace {

std::vector<tessik_core::regex::Regex> compile_all(std::span<const std::string_view> patterns) {
    std::vector<tessik_core::regex::Regex> out;
    out.reserve(patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        auto compiled = tessik_core::regex::Regex::compile(patterns[i]);
        if (!compiled) {
            tessik_core::fatal(fmt::format("link scanner: expression {} ({}) does not compile: {}", i + 1, patterns[i],
                                           tessik_core::error::message_of(compiled.error())));
        }
        out.push_back(std::move(*compiled));
    }
    return out;
}

}  // namespace

LinkScanner::LinkScanner(std::span<const std::string_view> patterns) : expressions(compile_all(patterns)) {}

void to_json(nlohmann::ordered_json& j, const LinkVerdict& v) {
    j = nlohmann::ordered_json{{"flags", v.flags}, {"risk", v.risk}, {"checked_at", v.checked_at}};
}

void from_json(const nlohmann::ordered_json& j, LinkVerdict& v) {
    j.at("flags").get_to(v.flags);
    j.at("risk").get_to(v.risk);
    j.at("checked_at").get_to(v.checked_at);
}

}  // namespace tessik_phishing::link_scanner
