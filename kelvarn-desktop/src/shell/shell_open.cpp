#include "shell/shell_open.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <fcntl.h>
#include <pcre2.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "shell/args.hpp"

extern char** environ;

namespace app_lib::shell {

namespace {
constexpr std::string_view kOpenPattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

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
    if (!pattern.code) return false;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(pattern.code, nullptr), &pcre2_match_data_free);
    int rc = pcre2_match(pattern.code, reinterpret_cast<PCRE2_SPTR>(address.data()), address.size(), 0, 0, match.get(), nullptr);
    return rc > 0;  // no match and every matching error alike refuse the address
}

Status open_with_system(std::string_view address) {
    std::string target(address);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-open";
    char* argv[] = {program, target.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::unexpected(fmt::format("failed to start xdg-open: {}", std::strerror(rc)));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(fmt::format("failed to wait for xdg-open: {}", std::strerror(errno)));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::unexpected(fmt::format("xdg-open failed for {}", address));
    return {};
}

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
