#pragma once
// The report skeleton of the forensics library's modules: text keys, its alert record and the mean
// of the kept values that all but the memory analyser compute.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_forensics/types.hpp"

namespace tessik_forensics::forensics_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct ForensicsReport : kit::Report<Self, types::ForensicAlert, std::string, V, Record> {
    static constexpr kit::compute::Mean compute{};
};

}  // namespace tessik_forensics::forensics_report
