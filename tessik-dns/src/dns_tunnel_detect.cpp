/*
 * Builds the detector with its letter pairs loaded into a map, so a percentage is found by pair.
 */
#include "tessik_dns/dns_tunnel_detect.hpp"

#include <utility>

#include <tessik_core/kit/tables.hpp>

namespace tessik_dns::dns_tunnel_detect {

TESSIK_START_UP DnsTunnelDetector::DnsTunnelDetector() {
    kit::load(bigrams, bigram_frequencies, [](const Bigram& b) { return std::pair{b.pair, b.percent}; });
}

}  // namespace tessik_dns::dns_tunnel_detect
