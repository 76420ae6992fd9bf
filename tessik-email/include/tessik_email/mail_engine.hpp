#pragma once
// The small engine five e-mail modules share: a cache of 50,000 beside their own tables.
#include <cstddef>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_email/types.hpp"

namespace tessik_email::mail_engine {
namespace kit = tessik_core::kit;

template <typename Self, typename V>
struct MailEngine : kit::SmallEngine<Self, types::EmailAlert, std::string, V> {
    static constexpr std::size_t cache_capacity = 50'000;
};

}  // namespace tessik_email::mail_engine
