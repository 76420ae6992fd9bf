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

TESSIK_START_UP LinkScanner::LinkScanner(std::span<const std::string_view> patterns) : expressions(compile_all(patterns)) {}

}  // namespace tessik_phishing::link_scanner
