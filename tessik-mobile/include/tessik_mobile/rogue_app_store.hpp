#pragma once
// Notices apps installed or fetched from stores and download sites outside the official ones.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <tessik_core/kit/hash.hpp>

namespace tessik_mobile::rogue_app_store {
namespace kit = tessik_core::kit;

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

}  // namespace tessik_mobile::rogue_app_store
