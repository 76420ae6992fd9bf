/*
 * Declares a fixed table of 38 field names and the engine that holds them in a locked set. The
 * constructor copies the table into the set, and lookups then go to the set. The table is
 * constant, while the set can change at run time.
 */
#pragma once
// Masks the values of fields whose names mark them as secret or personal.
#include <array>
#include <string>
#include <string_view>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_data/types.hpp"

namespace tessik_data::masking_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Matched exactly: "Password" is not a member.
inline constexpr std::array<std::string_view, 38> sensitive_field_names{
    "password",       "passwd",         "pass",          "pwd",           "secret",        "token",
    "api_key",        "apikey",         "api_secret",    "access_token",  "refresh_token", "ssn",
    "social_security", "credit_card",   "cc_number",     "cvv",           "cvc",           "card_number",
    "account_number", "routing_number", "email",         "phone",         "phone_number",  "mobile",
    "address",        "date_of_birth",  "dob",           "birth_date",    "driver_license", "passport",
    "national_id",    "private_key",    "encryption_key", "session_id",   "cookie",        "authorization",
    "auth_header",    "bearer",
};

struct MaskingEngine : kit::SmallEngine<MaskingEngine, types::DataAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"masking_engine", 2_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;

    // The names are in place once this returns, so no separate loading call is needed.
    MaskingEngine();

    // Changes here affect this engine alone; another instance starts again from the table.
    kit::Locked<kit::Set<std::string>> sensitive_fields;
    kit::Counters<1> counters{};
};

}  // namespace tessik_data::masking_engine
