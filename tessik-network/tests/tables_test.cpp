// Every built-in table of the network library, row by row, against its fixture: the 195 signatures
// with all their fields, the attack families and severities by name, the protocol analyser's port
// table, the VPN monitor's ports and providers and the certificate policy.
#include "tessik_network/cert_validator.hpp"
#include "tessik_network/ids_signatures.hpp"
#include "tessik_network/protocol_analyzer.hpp"
#include "tessik_network/vpn_monitor.hpp"

#include <gtest/gtest.h>

#include <string>

#include <tessik_testing/golden.hpp>

namespace {

using namespace tessik_network;

TEST(BuiltinTables, MatchTheFixture) {
    golden::Tables t;
    const auto category = [](ids::AttackCategory c) { return ids::kAttackCategories.name(c); };
    const auto signature = [&](const ids::Signature& s) {
        return golden::row(s.id, s.name, std::string(s.pattern.begin(), s.pattern.end()),
                           types::severity_name(s.severity), category(s.category), s.cve, s.mitre_id, s.enabled);
    };
    t.add_all("signatures", ids::builtin_signatures(), signature);
    t.add_all("signatures", ids::builtin_signatures_part2(), signature);
    for (int v = 0; v < 16; ++v) {
        t.add("attack categories", golden::row(v, category(static_cast<ids::AttackCategory>(v))));
    }
    for (int v = 0; v < 5; ++v) {
        t.add("severities", golden::row(v, types::severity_name(static_cast<types::Severity>(v))));
    }
    t.add_all("protocol ports", protocol_analyzer::kPortTable,
              [](const protocol_analyzer::PortRow& r) { return golden::row(r.port, r.protocol); });
    t.add_all("vpn ports", vpn_monitor::kVpnPorts,
              [](const vpn_monitor::VpnPort& p) { return golden::row(p.port, p.kind); });
    t.add_all("vpn providers", vpn_monitor::kProviders);
    t.add_all("weak signature algorithms", cert_validator::kWeakAlgorithms);
    t.add("certificate policy", golden::row("minimum key bits", cert_validator::kMinKeySizeBits));
    golden::expect_fixture(t, "network_tables.txt");
}

}  // namespace
