#pragma once
// The errors of the engine, as an expression reports them.
#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <string>

#include "tessik_core/error.hpp"

namespace tessik_core::regex::detail {

// The engine's text for an error code, or what happened where it has none.
std::string engine_message(int code);

// A search's failure: a bound run into is error::Timeout, a failure inside the engine error::Internal.
TessikError match_error(int code);

}  // namespace tessik_core::regex::detail
