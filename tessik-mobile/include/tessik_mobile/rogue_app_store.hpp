#pragma once
// Notices apps installed or fetched from stores and download sites outside the official ones.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/hash.hpp>

#include "tessik_mobile/mobile_report.hpp"

namespace tessik_mobile::rogue_app_store {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Public unofficial stores and app download sites, by their real host names (bare: no scheme, no path).
inline constexpr std::array<std::string_view, 16> store_hosts{
    "apkpure.com",   "aptoide.com",  "apkmirror.com", "uptodown.com",
    "apkcombo.com",  "apkmonk.com",  "getjar.com",    "mobogenie.com",
    "9apps.com",     "happymod.com", "an1.com",       "rexdl.com",
    "revdl.com",     "apk4fun.com",  "tutuapp.com",   "appvalley.vip",
};

struct RogueStoreDetection {
    std::string device;
    std::string app;
    std::string store_host;
    double confidence = 0.0;
    std::int64_t detected_at = 0;
};

struct SideloadedApps {
    kit::Set<std::string> apps;
    std::uint64_t installs = 0;
    std::int64_t last_seen = 0;
};

struct RogueStoreReport {
    std::string device;
    kit::Map<std::string, std::uint64_t> detections_by_host;
    std::int64_t generated_at = 0;
};

struct RogueAppStore : mobile_report::MobileReport<RogueAppStore, bool, RogueStoreReport> {
    static constexpr auto components = kit::components({{"rogue_cache", 2_MiB}, {"rogue_audit", 2_MiB}});

    RogueAppStore();  // loads the store hosts

    kit::Locked<kit::Set<std::string>> known_store_hosts;
    kit::Locked<std::vector<RogueStoreDetection>> detections;
    kit::Locked<kit::Map<std::string, SideloadedApps>> sideloaded;
    kit::Locked<kit::Map<std::string, std::uint64_t>> installs_by_host;
    std::array<double, 5> figures{};
};

}  // namespace tessik_mobile::rogue_app_store
