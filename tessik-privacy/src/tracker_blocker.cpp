#include "tessik_privacy/tracker_blocker.hpp"

#include <string>
#include <utility>

#include <tessik_core/kit/tables.hpp>

namespace tessik_privacy::tracker_blocker {

TESSIK_START_UP TrackerBlocker::TrackerBlocker() {
    kit::load(hosts, tracker_hosts, [](const TrackerRow& row) { return row.host; });
    kit::load(categories, tracker_hosts, [](const TrackerRow& row) { return std::pair{row.host, row.category}; });
}

}  // namespace tessik_privacy::tracker_blocker
