#pragma once
// The domain catalogues, one function per domain; each engine subsystem's file defines its own.
#include "tessik/catalogue.hpp"

namespace app_lib::tessik::catalogue {

void ai(DomainBuilder& b);
void dns(DomainBuilder& b);
void vpn(DomainBuilder& b);
void microseg(DomainBuilder& b);

}  // namespace app_lib::tessik::catalogue
