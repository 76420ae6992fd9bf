#pragma once
// Guards the clipboard against sensitive data copied out.
#include "tessik_exfiltration/exfil_engine.hpp"

namespace tessik_exfiltration::clipboard_guard {
namespace kit = tessik_core::kit;

struct ClipboardGuard : exfil_engine::ExfilEngine<ClipboardGuard> {
    kit::Counters<2> counters{};
};

}  // namespace tessik_exfiltration::clipboard_guard
