/*
 * Keeps panel and widget records in two string-keyed maps on a small engine, each map in its own
 * kit::Locked, so no single lock gives a view across both.
 */
#pragma once
// The management view's panels and the widgets on them.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_mgmt/types.hpp"

namespace tessik_mgmt::dashboard {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct Dashboard : kit::SmallEngine<Dashboard, types::MgmtAlert, std::string, std::string> {
    static constexpr auto components = kit::components({{"dashboard", 4_MiB}});
    // A bare constant here, whereas the report modules pass their capacity inside
    // kit::ReportParams.
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Locked<kit::Map<std::string, Panel>> panels;
    kit::Locked<kit::Map<std::string, Widget>> widgets;
    kit::Counters<1> counters{};
};

}  // namespace tessik_mgmt::dashboard
