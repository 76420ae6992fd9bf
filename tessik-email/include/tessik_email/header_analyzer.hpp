#pragma once
// Looks for forged or inconsistent message headers.
#include <cstdint>

#include "tessik_email/mail_engine.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::header_analyzer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct HeaderAnalyzer : mail_engine::MailEngine<HeaderAnalyzer, std::uint32_t> {
    static constexpr auto components = kit::components({{"header_analyzer", 2_MiB}});

    std::uint64_t max_tracked = 5'000;
};

}  // namespace tessik_email::header_analyzer
