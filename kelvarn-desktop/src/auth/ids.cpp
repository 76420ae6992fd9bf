/*
 * Makes random identifiers with libuuid and turns clock readings into UTC text, splitting each
 * into whole seconds for the calendar fields and a nanosecond remainder for the fraction.
 */
#include "auth/ids.hpp"

#include <uuid/uuid.h>

#include <ctime>

#include <fmt/format.h>

namespace app_lib::auth {

std::string new_uuid() {
    uuid_t raw;
    uuid_generate_random(raw);
    // 36 characters and the terminating null.
    char text[37];
    uuid_unparse_lower(raw, text);
    return text;
}

std::string rfc3339(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    auto ns = duration_cast<nanoseconds>(when.time_since_epoch()).count();
    auto secs = static_cast<std::time_t>(ns / 1'000'000'000);
    auto frac = ns % 1'000'000'000;
    // Division truncates towards zero, so times before 1970 borrow a second: -1 ns becomes second
    // -1 and fraction 999'999'999.
    if (frac < 0) {
        frac += 1'000'000'000;
        --secs;
    }
    std::tm tm{};
    gmtime_r(&secs, &tm);
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    // 1'500'000 ns is no whole millisecond, so it prints as .001500.
    if (frac % 1'000'000 == 0 && frac != 0) out += fmt::format(".{:03}", frac / 1'000'000);
    else if (frac % 1'000 == 0 && frac != 0) out += fmt::format(".{:06}", frac / 1'000);
    else if (frac != 0) out += fmt::format(".{:09}", frac);
    return out + "+00:00";
}

std::string rfc3339_now() { return rfc3339(std::chrono::system_clock::now()); }

}  // namespace app_lib::auth
