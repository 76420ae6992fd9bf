#pragma once
// How a request of the page for one of its files is answered, whichever back end carries it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/assets.hpp"

namespace app_lib::shell {

struct AssetResponse {
    int status = 200;
    std::string content_type;
    std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
    std::string body;
};

// `path` is the request address's path (after scheme and host, without query), still percent-encoded.
// Misses fall back to <path>.html, <path>/index.html and finally the entry document.
AssetResponse answer_asset_request(const AssetTable& table, std::string_view path, std::string_view origin);

// Percent-decodes; sequences that are not valid UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text);
// The content type of served bytes: a recognised signature first, then the path's extension.
std::string content_type_for(std::string_view asset_path, std::string_view bytes);

}  // namespace app_lib::shell
