#include "tessik_dns/dnssec_validator.hpp"

namespace tessik_dns::dnssec_validator {

TrustAnchor root_anchor(std::int64_t now) {
    return TrustAnchor{.zone = std::string(RootAnchor::zone),
                       .digest = std::string(RootAnchor::digest),
                       .label = std::string(RootAnchor::label),
                       .added_at = now,
                       .active = 1,
                       .key_tag = RootAnchor::key_tag};
}

}  // namespace tessik_dns::dnssec_validator
