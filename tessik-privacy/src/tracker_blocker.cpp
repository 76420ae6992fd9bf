#include "tessik_privacy/tracker_blocker.hpp"

namespace tessik_privacy::tracker_blocker {

TrackerBlocker::TrackerBlocker() {
    hosts.write([](auto& set) {
        for (const auto& row : tracker_hosts) set.emplace(row.host);
    });
    categories.write([](auto& map) {
        for (const auto& row : tracker_hosts) map.emplace(row.host, row.category);
    });
}

}  // namespace tessik_privacy::tracker_blocker
