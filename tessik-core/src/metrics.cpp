/*
 * Tallies bytes per component and in total, and holds both against budgets. Recording and
 * registering take the lock exclusively, while report reads a consistent picture under a shared
 * one. A budget does not block anything here: an allocation that exceeds one is still counted, and
 * the caller learns of it from the returned error. Bytes of an unregistered component count
 * towards the total only.
 */
#include "tessik_core/metrics.hpp"

#include <algorithm>
#include <limits>
#include <mutex>

#include <fmt/format.h>

namespace tessik_core::metrics {

namespace {
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    // Compares against the room left, because a + b could already have wrapped around.
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) { return b > a ? 0 : a - b; }
}  // namespace

std::shared_ptr<MemoryMetrics> MemoryMetrics::create(std::uint64_t total_budget) {
    return std::make_shared<MemoryMetrics>(total_budget);
}

void MemoryMetrics::register_component(std::string_view name, std::uint64_t budget) {
    std::unique_lock guard(lock_);
    auto [it, added] = components_.try_emplace(std::string(name), Tally{.budget = budget});
    // Registering a name again starts its tally afresh, peak and counters included, but leaves the
    // running total alone.
    if (!added) it->second = Tally{.budget = budget};
}

std::expected<void, TessikError> MemoryMetrics::record_allocation(std::string_view component, std::uint64_t bytes) {
    std::unique_lock guard(lock_);
    const Tally* over_budget = nullptr;
    if (auto it = components_.find(component); it != components_.end()) {
        auto& c = it->second;
        c.current = saturating_add(c.current, bytes);
        c.allocations += 1;
        c.peak = std::max(c.peak, c.current);
        if (c.current > c.budget) {
            // Counts each allocation that leaves the component over budget, not just the crossing.
            // With a budget of 100, allocations of 80, 30 and 5 give 80, 110 and 115, so two
            // violations.
            c.violations += 1;
            over_budget = &c;
        }
    }
    // The bytes always join the running total, so that the matching deallocation cannot drive it low.
    const std::uint64_t used = saturating_add(total_used_.load(), bytes);
    // Load and store are separate steps; the exclusive lock keeps another recording from slipping
    // in between.
    total_used_.store(used);
    // The component's error takes precedence when both budgets are exceeded. The pointer is still
    // good because the lock is held.
    if (over_budget) {
        return std::unexpected(
            error::ComponentBudgetExceeded{std::string(component), over_budget->current, over_budget->budget});
    }
    if (used > total_budget_) return std::unexpected(error::TotalBudgetExceeded{used, total_budget_});
    return {};
}

void MemoryMetrics::record_deallocation(std::string_view component, std::uint64_t bytes) {
    std::unique_lock guard(lock_);
    if (auto it = components_.find(component); it != components_.end()) {
        // Releasing more than was recorded stops at 0 instead of wrapping to a huge value.
        it->second.current = saturating_sub(it->second.current, bytes);
    }
    total_used_.store(saturating_sub(total_used_.load(), bytes));
}

MemoryReport MemoryMetrics::report() const {
    std::shared_lock guard(lock_);
    MemoryReport r;
    r.total_used = total_used_.load();
    r.total_budget = total_budget_;
    r.components.reserve(components_.size());
    for (const auto& [name, c] : components_) {
        r.components.push_back(ComponentMemoryBound{name, c.budget, c.current, c.peak, c.allocations, c.violations});
    }
    // Largest current use first; ties keep the map's iteration order, and the warnings below
    // follow the same order.
    std::stable_sort(r.components.begin(), r.components.end(),
                     [](const auto& a, const auto& b) { return a.current > b.current; });
    for (const auto& c : r.components) {
        if (c.current <= c.budget) continue;
        // 150 bytes against a budget of 100 gives 50.0% over.
        const double excess = (static_cast<double>(c.current) / static_cast<double>(c.budget) - 1.0) * 100.0;
        r.warnings.push_back(fmt::format("{}: {} bytes used > {} bytes bound ({:.1f}% over)", c.name, c.current,
                                         c.budget, excess));
    }
    r.utilization_percent =
        r.total_budget == 0 ? 0.0 : static_cast<double>(r.total_used) / static_cast<double>(r.total_budget) * 100.0;
    return r;
}

std::size_t MemoryMetrics::component_count() const {
    std::shared_lock guard(lock_);
    return components_.size();
}

}  // namespace tessik_core::metrics
