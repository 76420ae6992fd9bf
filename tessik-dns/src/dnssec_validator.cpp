#include "tessik_dns/dnssec_validator.hpp"

#include <chrono>

namespace tessik_dns::dnssec_validator {

TrustAnchor root_anchor(std::int64_t now) {
    return TrustAnchor{.zone = std::string(RootAnchor::zone),
                       .digest = std::string(RootAnchor::digest),
                       .label = std::string(RootAnchor::label),
                       .added_at = now,
                       .active = 1,
                       .key_tag = RootAnchor::key_tag};
}

DnssecValidator::DnssecValidator(bool strict) : strict(strict) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    auto anchor = root_anchor(now);
    trust_anchors.write([&](auto& map) {
        map.emplace(std::string(RootAnchor::zone), std::vector<TrustAnchor>{std::move(anchor)});
    });
}

}  // namespace tessik_dns::dnssec_validator
