#pragma once
// What a domain's catalogue is written with: one line per module, in construction order.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <tessik_core/metrics.hpp>

#include "tessik/alert_adapter.hpp"
#include "tessik/records.hpp"
#include <tessik_core/start_up.hpp>

namespace app_lib::tessik {

// One module as its catalogue line built it: its domain, display name (empty for a held module), how
// it was registered, its type and the arguments it was given, as text.
struct BuiltModule {
    std::string domain;
    std::string name;
    bool held = false;
    std::string_view type;
    std::string arguments;  // "none", or the values apart by ", ": texts quoted, floats with a point

    friend bool operator==(const BuiltModule&, const BuiltModule&) = default;
};

namespace detail {
template <typename T>
constexpr std::string_view type_name() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;  // "... [with T = ns::Type; ...]"
    constexpr auto first = signature.find("T = ") + 4;
    return signature.substr(first, signature.find_first_of(";]", first) - first);
}

template <typename T>
std::string argument_text(const T& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<U>) {
        auto out = fmt::format("{}", v);
        if (out.find_first_of(".en") == std::string::npos) out += ".0";
        return out;
    } else if constexpr (std::is_integral_v<U>) {
        return fmt::format("{}", +v);
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return fmt::format("\"{}\"", std::string_view(v));
    } else {
        static_assert(!sizeof(U), "a catalogue argument is a number, a boolean or a text");
    }
}

template <typename... Args>
std::string arguments_text(const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return "none";
    } else {
        std::string out;
        ((out += out.empty() ? "" : ", ", out += argument_text(args)), ...);
        return out;
    }
}
}  // namespace detail

struct BootstrapLists {
    std::vector<DomainStatus>& domains;
    std::vector<AlertSource>& alert_sources;
    std::vector<HeldModule>& engines;
    tessik_core::MetricsHandle metrics;
    std::vector<BuiltModule>* built = nullptr;  // when given, one record per module built
};

class DomainBuilder {
public:
    DomainBuilder(BootstrapLists& lists, std::string_view key, std::string_view display_name)
        : lists_(lists), key_(key), display_name_(display_name) {}
    DomainBuilder(const DomainBuilder&) = delete;
    DomainBuilder& operator=(const DomainBuilder&) = delete;

    // A module whose alerts reach the feed through its library's adapter.
    template <typename Module, typename... Args>
    TESSIK_START_UP DomainBuilder& alert_source(std::string_view name, Args&&... args) {
        record<Module>(name, false, args...);
        auto module = build<Module>(std::forward<Args>(args)...);
        lists_.alert_sources.push_back(AlertSource{key_, std::string(name), make_adapter(std::move(module), key_)});
        return *this;
    }

    // A module the backend only keeps alive.
    template <typename Module, typename... Args>
    TESSIK_START_UP DomainBuilder& held(Args&&... args) {
        record<Module>({}, true, args...);
        lists_.engines.push_back(build<Module>(std::forward<Args>(args)...));
        return *this;
    }

    // Appends the domain's row; called once, after the last module.
    void finish() { lists_.domains.push_back(DomainStatus{key_, display_name_, true, modules_}); }

private:
    // Only tests ask for the record; kept out of line and out of the start-up path's code pages.
    template <typename Module, typename... Args>
    void record(std::string_view name, bool held, const Args&... args) {
        if (lists_.built) [[unlikely]] add_record<Module>(name, held, args...);
    }
    template <typename Module, typename... Args>
    [[gnu::cold, gnu::noinline]] void add_record(std::string_view name, bool held, const Args&... args) {
        lists_.built->push_back(BuiltModule{key_, std::string(name), held, detail::type_name<Module>(),
                                            detail::arguments_text(args...)});
    }

    // Every module that can take the shared accounting is given it, before it is shared.
    template <typename Module, typename... Args>
    TESSIK_START_UP std::shared_ptr<Module> build(Args&&... args) {
        auto module = std::make_shared<Module>(std::forward<Args>(args)...);
        if constexpr (requires { module->with_metrics(lists_.metrics); }) module->with_metrics(lists_.metrics);
        ++modules_;
        return module;
    }

    BootstrapLists& lists_;
    std::string key_;
    std::string display_name_;
    std::uint64_t modules_ = 0;
};

// One function per domain, defined in the catalogue file of its engine subsystem.
using DomainCatalogue = void (*)(DomainBuilder&);

struct DomainEntry {
    std::string_view key;
    std::string_view display_name;
    // A reference, so that an entry without its catalogue does not compile.
    void (&build)(DomainBuilder&);
};
// The 38 domains in bootstrap order, which is also the order of the rows of get_status.
std::span<const DomainEntry> domain_table();

// Builds one domain into the lists: its modules in catalogue order, then its row.
void build_domain(BootstrapLists& lists, std::string_view key, std::string_view display_name, DomainCatalogue build);

// One domain built on its own, outside a backend (tests, benchmarks).
struct DomainLists {
    std::vector<DomainStatus> domains;
    std::vector<AlertSource> alert_sources;
    std::vector<HeldModule> engines;
};
DomainLists build_domain(std::string_view key, std::string_view display_name, DomainCatalogue build,
                         tessik_core::MetricsHandle metrics);

}  // namespace app_lib::tessik
