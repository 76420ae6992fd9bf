#pragma once
// What a domain's catalogue is written with: one line per module, in construction order.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tessik_core/metrics.hpp>

#include "tessik/alert_adapter.hpp"
#include "tessik/records.hpp"

namespace app_lib::tessik {

struct BootstrapLists {
    std::vector<DomainStatus>& domains;
    std::vector<AlertSource>& alert_sources;
    std::vector<HeldModule>& engines;
    tessik_core::MetricsHandle metrics;
};

class DomainBuilder {
public:
    DomainBuilder(BootstrapLists& lists, std::string_view key, std::string_view display_name)
        : lists_(lists), key_(key), display_name_(display_name) {}
    DomainBuilder(const DomainBuilder&) = delete;
    DomainBuilder& operator=(const DomainBuilder&) = delete;

    // A module whose alerts reach the feed through its library's adapter.
    template <typename Module, typename... Args>
    DomainBuilder& alert_source(std::string_view name, Args&&... args) {
        auto module = build<Module>(std::forward<Args>(args)...);
        lists_.alert_sources.push_back(AlertSource{key_, std::string(name), make_adapter(std::move(module), key_)});
        return *this;
    }

    // A module the backend only keeps alive.
    template <typename Module, typename... Args>
    DomainBuilder& held(Args&&... args) {
        lists_.engines.push_back(build<Module>(std::forward<Args>(args)...));
        return *this;
    }

    // Appends the domain's row; called once, after the last module.
    void finish() { lists_.domains.push_back(DomainStatus{key_, display_name_, true, modules_}); }

private:
    // Every module that can take the shared accounting is given it, before it is shared.
    template <typename Module, typename... Args>
    std::shared_ptr<Module> build(Args&&... args) {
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
