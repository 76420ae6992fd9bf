#pragma once
// Verifies DKIM signatures against the signing domains' keys.
#include <cstdint>
#include <string>

#include "tessik_email/mail_engine.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::dkim_validator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DkimValidator : mail_engine::MailEngine<DkimValidator, std::string> {
    static constexpr auto components = kit::components({{"dkim_validator", 2_MiB}});

    // Signing domain -> selector -> public key.
    kit::Locked<kit::Map<std::string, kit::Map<std::string, std::string>>> keys;
    std::uint64_t max_domains = 5'000;
};

}  // namespace tessik_email::dkim_validator
