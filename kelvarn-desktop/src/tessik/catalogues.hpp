#pragma once
// The domain catalogues, one function per domain; each engine subsystem's file defines its own.
#include "tessik/catalogue.hpp"

namespace app_lib::tessik::catalogue {

void ai(DomainBuilder& b);
void data(DomainBuilder& b);
void forensics(DomainBuilder& b);
void compliance(DomainBuilder& b);
void privacy(DomainBuilder& b);
void backup(DomainBuilder& b);
void regulatory(DomainBuilder& b);

}  // namespace app_lib::tessik::catalogue
