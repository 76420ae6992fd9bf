#include "tessik_dns/doh_proxy.hpp"

namespace tessik_dns::doh_proxy {

DohProxy::DohProxy(bool fallback_to_plain) : fallback_to_plain(fallback_to_plain) {
    upstreams.write([](auto& list) {
        list.reserve(upstream_rows.size());
        for (const auto& r : upstream_rows) {
            list.push_back({std::string(r.url), std::string(r.name), r.enabled, r.priority});
        }
    });
}

}  // namespace tessik_dns::doh_proxy
