/*
 * Adds a locked map of per-endpoint request rules to the shared ApiWindow skeleton, which receives
 * the module's own type and its summary record as template arguments.
 */
#pragma once
// Validates requests against the registered API schemas.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_api/api_window.hpp"
#include "tessik_api/types.hpp"

namespace tessik_api::schema_validator {
namespace kit = tessik_core::kit;

struct ApiSchema {
    std::string endpoint;
    std::string method;
    std::vector<std::string> required_fields;
    std::vector<std::string> allowed_content_types;
    // Zero is also what a schema holds when no limit was given, so the number alone cannot tell
    // the two cases apart.
    std::uint64_t max_body_bytes = 0;
    bool strict = false;
};

struct ValidateWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t invalid = 0;
};

struct SchemaValidator : api_window::ApiWindow<SchemaValidator, ValidateWindowSummary> {
    kit::Locked<kit::Map<std::string, ApiSchema>> schemas;  // endpoint -> schema
};

}  // namespace tessik_api::schema_validator
