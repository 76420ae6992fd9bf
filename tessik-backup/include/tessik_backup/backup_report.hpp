#pragma once
// The report skeleton of the backup library's modules: text keys, its alert record and one
// smoothing of the stream.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_backup/types.hpp"

namespace tessik_backup::backup_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct BackupReport : kit::Report<Self, types::BackupAlert, std::string, V, Record> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_backup::backup_report
