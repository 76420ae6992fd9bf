/*
 * Returns a value-initialised result for every window of calls, without reading them.
 */
#include "tessik_ai/tool_call_validator.hpp"

namespace tessik_ai::tool_call_validator {

ValidationResult empty_validation(std::span<const ToolCall>) { return {}; }

}  // namespace tessik_ai::tool_call_validator
