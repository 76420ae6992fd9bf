#pragma once
// Marks documents so that a leaked copy can be traced.
#include <vector>

#include "tessik_exfiltration/exfil_engine.hpp"

namespace tessik_exfiltration::watermarker {
namespace kit = tessik_core::kit;

struct Watermarker : exfil_engine::ExfilEngine<Watermarker> {
    kit::Locked<std::vector<types::ExfilAlert>> marks;  // a mark is recorded in an alert's shape
    kit::Counters<1> counters{};
};

}  // namespace tessik_exfiltration::watermarker
