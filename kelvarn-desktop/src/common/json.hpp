#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace app_lib::json {

using Json = nlohmann::ordered_json;

// Compact JSON as the page and the files expect it: no whitespace, keys in insertion order, doubles in
// shortest round-trip form with a decimal point, and invalid UTF-8 replaced instead of thrown on.
std::string compact(const Json& value);
// Pretty form with two-space indentation and no trailing line feed.
std::string pretty(const Json& value);

}  // namespace app_lib::json
