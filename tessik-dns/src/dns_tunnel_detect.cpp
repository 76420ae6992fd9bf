#include "tessik_dns/dns_tunnel_detect.hpp"

namespace tessik_dns::dns_tunnel_detect {

DnsTunnelDetector::DnsTunnelDetector() {
    for (const auto& row : bigram_frequencies) bigrams.emplace(row.pair, row.percent);
}

}  // namespace tessik_dns::dns_tunnel_detect
