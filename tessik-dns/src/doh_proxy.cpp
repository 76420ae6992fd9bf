/*
 * Builds the proxy with its upstream list filled from the constant rows, copying their views into
 * owned strings.
 */
#include "tessik_dns/doh_proxy.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_dns::doh_proxy {

TESSIK_START_UP DohProxy::DohProxy(bool fallback_to_plain) : fallback_to_plain(fallback_to_plain) {
    kit::load(upstreams, upstream_rows, [](const UpstreamRow& r) {
        return DohUpstream{std::string(r.url), std::string(r.name), r.enabled, r.priority};
    });
}

}  // namespace tessik_dns::doh_proxy
