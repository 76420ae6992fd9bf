// The built-in tables of the protocol analyser, the VPN monitor and the certificate validator.
#include "tessik_network/cert_validator.hpp"
#include "tessik_network/protocol_analyzer.hpp"
#include "tessik_network/vpn_monitor.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(BuiltinTables, PortTableHasTwentyFivePortsOverEighteenCodes) {
    using namespace tessik_network::protocol_analyzer;
    const auto& t = kPortTable;
    EXPECT_EQ(t.front().port, 80);
    EXPECT_EQ(t.front().protocol, Protocol::Http);
    EXPECT_EQ(t.back().port, 1883);
    EXPECT_EQ(static_cast<int>(t.back().protocol), 17);
    std::set<std::uint16_t> ports;
    std::set<int> codes;
    for (const PortRow& r : t) {
        ports.insert(r.port);
        codes.insert(static_cast<int>(r.protocol));
    }
    EXPECT_EQ(ports.size(), 25u);
    EXPECT_EQ(codes.size(), 18u);
    EXPECT_EQ(*codes.rbegin(), 17);
}

TEST(BuiltinTables, VpnPortsAndProviders) {
    using namespace tessik_network::vpn_monitor;
    EXPECT_EQ(kVpnPorts.front(), (VpnPort{51820, VpnKind::WireGuard}));
    EXPECT_EQ(kVpnPorts[2], (VpnPort{443, VpnKind::OpenVpn}));
    EXPECT_EQ(kVpnPorts.back(), (VpnPort{4500, VpnKind::IpSec}));
    EXPECT_EQ(static_cast<int>(kVpnPorts.back().kind), 2);
    EXPECT_EQ(kProviders.front(), "nordvpn");
    EXPECT_EQ(kProviders.back(), "protonvpn");
}

TEST(BuiltinTables, CertificatePolicy) {
    using namespace tessik_network::cert_validator;
    EXPECT_EQ(kWeakAlgorithms.front(), "md5WithRSAEncryption");
    EXPECT_EQ(kWeakAlgorithms.back(), "sha1WithRSAEncryption");
    EXPECT_EQ(kMinKeySizeBits, 2048u);
}

}  // namespace
