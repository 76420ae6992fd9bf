/*
 * Keeps the window labels granted to each full command name, and splits built-in names into group
 * and command. check_builtin_access joins the two: the whole name is looked up among the grants
 * first, and only then is the group cut out and put to the caller's `registered` test.
 */
#include "shell/access.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace app_lib::shell {

void AccessRules::allow(std::string command, std::vector<std::string> window_labels) {
    auto& labels = granted_[std::move(command)];
    // Grants add up: a second call for the same command appends its labels to the earlier ones.
    labels.insert(labels.end(), window_labels.begin(), window_labels.end());
}

bool AccessRules::allows(std::string_view command, std::string_view window_label) const {
    auto it = granted_.find(std::string(command));
    return it != granted_.end() && std::ranges::find(it->second, window_label) != it->second.end();
}

bool is_builtin_command(std::string_view name) { return name.starts_with(kBuiltinPrefix); }

std::string_view builtin_group(std::string_view name) {
    if (!is_builtin_command(name)) return {};
    name.remove_prefix(kBuiltinPrefix.size());
    // For "plugin:tray|new" the prefix is gone by now, so the bar is at 4 and the group is "tray".
    auto bar = name.find('|');
    return bar == std::string_view::npos ? std::string_view{} : name.substr(0, bar);
}

std::string_view builtin_command(std::string_view name) {
    auto bar = name.find('|');
    return bar == std::string_view::npos ? std::string_view{} : name.substr(bar + 1);
}

std::expected<void, std::string> check_builtin_access(const AccessRules& rules, std::string_view name,
                                                      std::string_view window_label, bool from_own_page,
                                                      const std::function<bool(std::string_view group)>& registered) {
    if (!from_own_page || !rules.allows(name, window_label))
        return std::unexpected(fmt::format("Command {} not allowed by ACL", name));
    auto group = builtin_group(name);
    if (!registered(group)) return std::unexpected(fmt::format("plugin {} not found", group));
    return {};
}

}  // namespace app_lib::shell
