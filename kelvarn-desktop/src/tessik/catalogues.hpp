/*
 * Declares the functions that fill a DomainBuilder with modules, so a caller can fill a domain
 * without including the headers of its module types. Each function takes the builder by reference
 * and returns void, so its result is what it adds there. A definition with a misspelled name still
 * compiles as a new function, and the declared one then fails at link time once it is called. The
 * definitions leave out TESSIK_START_UP, so a new domain has to carry it here.
 */
#pragma once
// The domain catalogues, one function per domain; each engine subsystem's file defines its own.
#include "tessik/catalogue.hpp"

namespace app_lib::tessik::catalogue {

// Named after the domain key, in bootstrap order.
TESSIK_START_UP void network(DomainBuilder& b);
TESSIK_START_UP void endpoint(DomainBuilder& b);
TESSIK_START_UP void dns(DomainBuilder& b);
TESSIK_START_UP void email(DomainBuilder& b);
TESSIK_START_UP void identity(DomainBuilder& b);
// Fills the builder with held modules only, as network does.
TESSIK_START_UP void siem(DomainBuilder& b);
TESSIK_START_UP void iot(DomainBuilder& b);
TESSIK_START_UP void data(DomainBuilder& b);
TESSIK_START_UP void threat_intel(DomainBuilder& b);
TESSIK_START_UP void forensics(DomainBuilder& b);
TESSIK_START_UP void vuln(DomainBuilder& b);
TESSIK_START_UP void web(DomainBuilder& b);
TESSIK_START_UP void container(DomainBuilder& b);
TESSIK_START_UP void supply_chain(DomainBuilder& b);
TESSIK_START_UP void compliance(DomainBuilder& b);
TESSIK_START_UP void privacy(DomainBuilder& b);
TESSIK_START_UP void ai(DomainBuilder& b);
TESSIK_START_UP void deception(DomainBuilder& b);
TESSIK_START_UP void browser(DomainBuilder& b);
TESSIK_START_UP void api(DomainBuilder& b);
TESSIK_START_UP void vpn(DomainBuilder& b);
TESSIK_START_UP void hardware(DomainBuilder& b);
TESSIK_START_UP void exfiltration(DomainBuilder& b);
TESSIK_START_UP void mgmt(DomainBuilder& b);
TESSIK_START_UP void selfprotect(DomainBuilder& b);
TESSIK_START_UP void phishing(DomainBuilder& b);
TESSIK_START_UP void crypto(DomainBuilder& b);
TESSIK_START_UP void resilience(DomainBuilder& b);
TESSIK_START_UP void mobile(DomainBuilder& b);
TESSIK_START_UP void darkweb(DomainBuilder& b);
TESSIK_START_UP void ot(DomainBuilder& b);
TESSIK_START_UP void microseg(DomainBuilder& b);
TESSIK_START_UP void backup(DomainBuilder& b);
TESSIK_START_UP void cloud(DomainBuilder& b);
// Hides the C library's time for unqualified calls inside this namespace.
TESSIK_START_UP void time(DomainBuilder& b);
TESSIK_START_UP void soceng(DomainBuilder& b);
TESSIK_START_UP void regulatory(DomainBuilder& b);
TESSIK_START_UP void ops(DomainBuilder& b);

}  // namespace app_lib::tessik::catalogue
