#pragma once
// Applies the sending domain's DMARC policy to messages that fail authentication.
#include <cstdint>
#include <string>

#include "tessik_email/mail_engine.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::dmarc_enforcer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DmarcEnforcer : mail_engine::MailEngine<DmarcEnforcer, std::uint8_t> {
    static constexpr auto components = kit::components({{"dmarc_enforcer", 2_MiB}});

    kit::Locked<kit::Map<std::string, std::uint64_t>> failures;  // domain -> failed messages
    std::uint64_t max_domains = 5'000;
};

}  // namespace tessik_email::dmarc_enforcer
