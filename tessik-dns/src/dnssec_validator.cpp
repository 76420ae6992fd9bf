/*
 * Builds the validator with the root zone's anchor as the first entry in its locked table.
 */
#include "tessik_dns/dnssec_validator.hpp"

#include <tessik_core/clock.hpp>

namespace tessik_dns::dnssec_validator {

// Taking the time as an argument keeps the result repeatable: the tests rebuild an equal anchor
// from a stored `added_at`.
TrustAnchor root_anchor(std::int64_t now) {
    return TrustAnchor{.zone = std::string(RootAnchor::zone),
                       .digest = std::string(RootAnchor::digest),
                       .label = std::string(RootAnchor::label),
                       .added_at = now,
                       .active = 1,
                       .key_tag = RootAnchor::key_tag};
}

TESSIK_START_UP DnssecValidator::DnssecValidator(bool strict) : strict(strict) {
    // The clock is read before the table's lock is taken.
    auto anchor = root_anchor(tessik_core::utc_now_secs());
    trust_anchors.write([&](auto& map) {
        map.emplace(std::string(RootAnchor::zone), std::vector<TrustAnchor>{std::move(anchor)});
    });
}

}  // namespace tessik_dns::dnssec_validator
