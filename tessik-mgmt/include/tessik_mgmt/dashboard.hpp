#pragma once
// The management view's panels and the widgets on them.
#include <cstdint>
#include <string>

namespace tessik_mgmt::dashboard {

struct Panel {
    std::string title;
    std::string owner;
    std::string layout;
    std::uint32_t widgets = 0;
    std::int64_t updated_at = 0;
};

struct Widget {
    std::string kind;
    std::uint32_t refresh_secs = 0;
    std::int64_t rendered_at = 0;
};

}  // namespace tessik_mgmt::dashboard
