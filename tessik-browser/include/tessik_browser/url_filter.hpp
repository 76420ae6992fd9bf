#pragma once
// Blocks addresses by host, site category and top-level domain.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/tables.hpp>

#include "tessik_browser/browser_window.hpp"
#include "tessik_browser/types.hpp"

namespace tessik_browser::url_filter {
namespace kit = tessik_core::kit;

// Whole host names, and two domain suffixes (leading dot) that cover every host under them.
inline constexpr std::array<std::string_view, 12> kBlockedHosts{
    // malware downloads
    "malware-download.example",
    "payload-drop.example",
    "trojan-files.invalid",
    // account phishing
    "account-verify.example",
    "secure-login-update.invalid",
    "bank-signin.example",
    // cryptocurrency giveaways
    "free-crypto-giveaway.example",
    "double-your-bitcoin.invalid",
    // browser-fingerprinting test sites
    "amiunique.org",
    "browserleaks.com",
    // Tor web gateways
    ".onion.to",
    ".onion.ws",
};

inline constexpr std::array<std::string_view, 4> kBlockedCategories{"gambling", "adult", "malware", "phishing"};

inline constexpr std::array<std::string_view, 13> kSuspiciousTlds{
    ".tk", ".ml", ".ga", ".cf", ".gq", ".xyz", ".top", ".work", ".click", ".loan", ".racing", ".win", ".bid",
};

struct UrlWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t flagged = 0;
};

struct UrlFilter : browser_window::BrowserWindow<UrlFilter, UrlWindowSummary> {
    UrlFilter() {
        kit::load(blocked_hosts, kBlockedHosts);
        kit::load(blocked_categories, kBlockedCategories);
        kit::load(suspicious_tlds, kSuspiciousTlds);
    }

    kit::Locked<kit::Set<std::string>> blocked_hosts;
    kit::Locked<std::vector<std::string>> blocked_categories;
    kit::Locked<std::vector<std::string>> suspicious_tlds;
};

}  // namespace tessik_browser::url_filter
