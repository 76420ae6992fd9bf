#pragma once
// Tracks which messages and recipients need encryption.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_email/mail_engine.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::email_encrypt {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct EmailEncrypt : mail_engine::MailEngine<EmailEncrypt, std::string> {
    static constexpr auto components = kit::components({{"email_encrypt", 2_MiB}});

    kit::Locked<std::vector<std::string>> required_domains;
    kit::Locked<kit::Map<std::string, std::string>> recipient_keys;  // recipient -> key fingerprint
    std::uint64_t max_recipients = 5'000;
};

}  // namespace tessik_email::email_encrypt
