/*
 * Starts the system opener and reduces its outcome to success or failure.
 */
#include "oauth/browser.hpp"

#include "common/open_facility.hpp"

namespace app_lib::oauth {

bool open_in_browser(const std::string& url) { return open_facility::open_with_system(url).has_value(); }

}  // namespace app_lib::oauth
