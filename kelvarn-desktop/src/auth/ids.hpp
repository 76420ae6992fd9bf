#pragma once
// Fresh identifiers and time stamps for account records and sessions.
#include <chrono>
#include <string>

namespace app_lib::auth {

// A random UUID version 4, 36 characters, hyphenated, lower case.
std::string new_uuid();
// RFC 3339 in UTC with the offset written +00:00; the fraction left out when zero, else the fewest of
// 3, 6 or 9 digits that hold it exactly.
std::string rfc3339(std::chrono::system_clock::time_point when);
std::string rfc3339_now();

}  // namespace app_lib::auth
