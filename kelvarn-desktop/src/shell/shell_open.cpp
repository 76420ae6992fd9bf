/*
 * Passes web, mail and telephone links clicked in the page to the desktop's opener. The page
 * script catches the click and invokes the "open" command, which reads the address from "path",
 * checks it against the pattern and only then opens it. The script's own test is a looser prefix
 * check; the command's check decides.
 */
#include "shell/shell_open.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>

#include <fmt/format.h>

#include "common/open_facility.hpp"
#include "shell/args.hpp"

namespace app_lib::shell {

namespace {
// At least two characters must follow the prefix, as \w+ and .+ each need one: "tel:12" matches,
// "tel:1" does not.
constexpr std::string_view kOpenPattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// Listens in the capture phase, so it runs before handlers on the link itself; closest('a') finds
// the link when the click lands on an element inside it.
constexpr std::string_view kLinkScript = R"js((() => {
  const openable = /^(https?:\/\/|mailto:|tel:)/;
  document.addEventListener('click', (event) => {
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link || link.target !== '_blank' || !openable.test(link.href)) return;
    event.preventDefault();
    window.__KELVARN_IPC__.invoke('plugin:shell|open', { path: link.href }).catch(() => {});
  }, true);
})();)js";

struct Pattern {
    pcre2_code* code = nullptr;
    Pattern() {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kOpenPattern.data()), kOpenPattern.size(),
                             PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    }
    ~Pattern() { pcre2_code_free(code); }
};
}  // namespace

bool is_openable_address(std::string_view address) {
    static const Pattern pattern;
    // A pattern that failed to compile refuses every address.
    if (!pattern.code) return false;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(pattern.code, nullptr), &pcre2_match_data_free);
    // A match returns the highest group set plus one: "tel:12" sets groups 1 and 3 and gives 4.
    // Failures are negative.
    int rc = pcre2_match(pattern.code, reinterpret_cast<PCRE2_SPTR>(address.data()), address.size(), 0, 0, match.get(), nullptr);
    return rc > 0;  // no match and every matching error alike refuse the address
}

Status open_with_system(std::string_view address) { return open_facility::open_with_system(address); }

Plugin shell_open_plugin() {
    Plugin plugin;
    plugin.name = "shell";
    plugin.page_script = std::string(kLinkScript);
    plugin.commands.emplace("open", [](const Payload& payload, App&) -> CommandResult {
        Args args("open", payload);
        auto path = args.required_text("path");
        if (!path) return std::unexpected(path.error());
        if (!is_openable_address(*path)) return std::unexpected(fmt::format("the address {} may not be opened: it does not match {}", *path, kOpenPattern));
        if (auto opened = open_with_system(*path); !opened) return std::unexpected(opened.error());
        return json::Json(nullptr);
    });
    return plugin;
}

}  // namespace app_lib::shell
