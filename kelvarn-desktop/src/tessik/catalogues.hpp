#pragma once
// The domain catalogues, one function per domain; each engine subsystem's file defines its own.
#include "tessik/catalogue.hpp"

namespace app_lib::tessik::catalogue {

// Named after the domain key, in bootstrap order.
void network(DomainBuilder& b);
void endpoint(DomainBuilder& b);
void dns(DomainBuilder& b);
void email(DomainBuilder& b);
void identity(DomainBuilder& b);
void siem(DomainBuilder& b);
void iot(DomainBuilder& b);
void data(DomainBuilder& b);
void threat_intel(DomainBuilder& b);
void forensics(DomainBuilder& b);
void vuln(DomainBuilder& b);
void web(DomainBuilder& b);
void container(DomainBuilder& b);
void supply_chain(DomainBuilder& b);
void compliance(DomainBuilder& b);
void privacy(DomainBuilder& b);
void ai(DomainBuilder& b);
void deception(DomainBuilder& b);
void browser(DomainBuilder& b);
void api(DomainBuilder& b);
void vpn(DomainBuilder& b);
void hardware(DomainBuilder& b);
void exfiltration(DomainBuilder& b);
void mgmt(DomainBuilder& b);
void selfprotect(DomainBuilder& b);
void phishing(DomainBuilder& b);
void crypto(DomainBuilder& b);
void resilience(DomainBuilder& b);
void mobile(DomainBuilder& b);
void darkweb(DomainBuilder& b);
void ot(DomainBuilder& b);
void microseg(DomainBuilder& b);
void backup(DomainBuilder& b);
void cloud(DomainBuilder& b);
void time(DomainBuilder& b);
void soceng(DomainBuilder& b);
void regulatory(DomainBuilder& b);
void ops(DomainBuilder& b);

}  // namespace app_lib::tessik::catalogue
