#pragma once
// Which of the shell's built-in commands ("plugin:<group>|<command>") the page may call, and from which
// windows. The page's own commands are not subject to these rules.
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app_lib::shell {

inline constexpr std::string_view kBuiltinPrefix = "plugin:";

class AccessRules {
public:
    // Grants `command` (full name) to windows whose label is one of `window_labels`, for the
    // application's own page only.
    void allow(std::string command, std::vector<std::string> window_labels);
    bool allows(std::string_view command, std::string_view window_label) const;
    std::size_t size() const { return granted_.size(); }

private:
    std::unordered_map<std::string, std::vector<std::string>> granted_;
};

bool is_builtin_command(std::string_view name);
// The group of "plugin:<group>|<command>"; empty when the name has no "|".
std::string_view builtin_group(std::string_view name);
std::string_view builtin_command(std::string_view name);

// Decides a built-in command: allowed (and its facility registered), or the rejection text.
std::expected<void, std::string> check_builtin_access(const AccessRules& rules, std::string_view name,
                                                      std::string_view window_label, bool from_own_page,
                                                      const std::function<bool(std::string_view group)>& registered);

}  // namespace app_lib::shell
