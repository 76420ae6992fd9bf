// The endpoint monitors' scores and folds, the screen lock's clock reading, the stored arguments,
// and the ransomware detector's pruning map, which waits for its first entry to take its room.
#include "tessik_endpoint/app_control.hpp"
#include "tessik_endpoint/clipboard_monitor.hpp"
#include "tessik_endpoint/file_integrity.hpp"
#include "tessik_endpoint/kernel_monitor.hpp"
#include "tessik_endpoint/login_monitor.hpp"
#include "tessik_endpoint/privilege_monitor.hpp"
#include "tessik_endpoint/process_monitor.hpp"
#include "tessik_endpoint/ransomware_detect.hpp"
#include "tessik_endpoint/registry_monitor.hpp"
#include "tessik_endpoint/scheduled_task_monitor.hpp"
#include "tessik_endpoint/screen_lock.hpp"
#include "tessik_endpoint/usb_guard.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

namespace ep = tessik_endpoint;
namespace kit = tessik_core::kit;
using namespace std::chrono_literals;

// Every ordered comparison with a NaN is false, so it tests how a score treats a value that is
// neither above nor below its limit.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Wraps the values as inputs that all carry the name "event" and runs the module's own compute
// function on them while holding read access.
template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("event", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

// The module's stream fold applied to its start value, one batch after another.
template <typename M, typename In>
auto folded(const M& m, const std::vector<std::vector<In>>& batches) {
    // The lambda returns by value, so acc is a copy: folding into it leaves the module's stream as
    // it was, and each call begins again from the start value.
    auto acc = m.stream.read([](const auto& s) { return s.accumulated(); });
    const auto fold = m.stream.read([](const auto& s) { return s.reducer(); });
    // An empty batch is passed on too, which lets the tests check that it changes nothing.
    for (const auto& b : batches) fold(acc, std::span<const In>(b));
    return acc;
}

// The score is the percentage of values above zero. In {0, 0, 1, 2} two of four count, giving 50;
// in {NaN, 0.5} the NaN does not count as above zero but stays in the total, so one of two gives
// 50 again. No values give 0 and not a division by zero. The fold adds batch lengths, 3 + 0 + 5 =
// 8, and not the values, whose sum is 36.
template <typename M>
void expect_event_window(const M& m) {
    // Several modules share this helper, so the trace tells which type a failure belongs to.
    SCOPED_TRACE(typeid(M).name());
    EXPECT_EQ(score(m, {0.0, 0.0, 1.0, 2.0}), 50.0);
    EXPECT_EQ(score(m, {kNaN, 0.5}), 50.0);
    EXPECT_EQ(score(m, {}), 0.0);
    EXPECT_EQ(folded(m, std::vector<std::vector<std::uint64_t>>{{1, 2, 3}, {}, {4, 5, 6, 7, 8}}).count, 8u);
}

TEST(EndpointMonitors, WindowMonitorsScoreEventsAboveZeroAndCountThem) {
    const ep::usb_guard::UsbGuard usb;
    const ep::file_integrity::FileIntegrityMonitor files;
    const ep::registry_monitor::RegistryMonitor registry;
    const ep::kernel_monitor::KernelMonitor kernel;
    const ep::privilege_monitor::PrivilegeMonitor privileges;
    const ep::process_monitor::ProcessMonitor processes;
    const ep::app_control::AppControl apps(false);
    expect_event_window(usb);
    expect_event_window(files);
    expect_event_window(registry);
    expect_event_window(kernel);
    expect_event_window(privileges);
    expect_event_window(processes);
    expect_event_window(apps);
}

// Starting from 0, the first 1.0 moves the average to 0.1 and the second to 0.1 + 0.9 * 0.1 =
// 0.19. Folding the batch as one value would stop at 0.1, so this also shows that values are taken
// one by one. An empty batch leaves the start value.
template <typename M>
void expect_smoothed(const M& m) {
    SCOPED_TRACE(typeid(M).name());
    EXPECT_DOUBLE_EQ(folded(m, std::vector<std::vector<double>>{{1.0, 1.0}}), 0.19);
    EXPECT_EQ(folded(m, std::vector<std::vector<double>>{{}}), 0.0);
}

TEST(EndpointMonitors, ReportMonitorsScoreAndSmooth) {
    const ep::login_monitor::LoginMonitor login;
    const ep::clipboard_monitor::ClipboardMonitor clipboard;
    // A score of 50 needs just one of the two values to count. With the window monitors' limit of
    // zero both would, and the score would be 100.
    for (const double s : {score(login, {0.5, 0.7}), score(clipboard, {0.5, 0.7})}) EXPECT_EQ(s, 50.0);
    EXPECT_EQ(score(login, {}), 0.0);

    const ep::scheduled_task_monitor::ScheduledTaskMonitor tasks;
    const ep::screen_lock::ScreenLockMonitor lock(300);
    // These two modules report the plain mean, (1 + 2) / 2 = 1.5, and no percentage.
    for (const double s : {score(tasks, {1.0, 2.0}), score(lock, {1.0, 2.0})}) EXPECT_EQ(s, 1.5);
    EXPECT_EQ(score(lock, {}), 0.0);
    EXPECT_TRUE(std::isnan(score(tasks, {1.0, kNaN})));  // the mean carries a NaN through

    expect_smoothed(login);
    expect_smoothed(clipboard);
    expect_smoothed(tasks);
    expect_smoothed(lock);
}

// Cuts the time down to whole seconds, the unit of the lock state's since, so the two can be
// compared directly.
std::int64_t utc_secs() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Brackets the construction between two clock readings. If before is 100 and the second turns over
// during construction, after is 101 and a since of either passes, so the test does not hang on
// timing.
TEST(EndpointMonitors, ScreenLockReadsTheClockOnceAndKeepsItsTimeout) {
    const auto before = utc_secs();
    const ep::screen_lock::ScreenLockMonitor monitor(300);
    const auto after = utc_secs();
    const auto state = monitor.lock_state.copy();
    EXPECT_EQ(state.idle_timeout_secs, 300u);
    EXPECT_GE(state.since, before);
    EXPECT_LE(state.since, after);
    // The constructor writes only the timeout and the time, so these two values are the defaults
    // of LockState.
    EXPECT_EQ(state.state, 3u);
    EXPECT_FALSE(state.locked);

    // A timeout of zero is kept as zero and not replaced by a default.
    EXPECT_EQ(ep::screen_lock::ScreenLockMonitor(0).lock_state.copy().idle_timeout_secs, 0u);
}

// Both modes are tried so that a swap of the two flags, or one following the other, would fail for
// false.
TEST(EndpointMonitors, AppControlKeepsItsModeBesideTheEnabledFlag) {
    for (const bool mode : {true, false}) {
        const ep::app_control::AppControl control(mode);
        EXPECT_EQ(control.allow_list_mode, mode);
        EXPECT_TRUE(control.enabled);
    }
}

// A limit of 50,000 entries must not mean that much space is set aside at construction: reserved()
// is still 0 here.
TEST(RansomwareDetector, PruningMapTakesItsRoomAtTheFirstEntry) {
    const ep::ransomware_detect::RansomwareDetector detector;
    detector.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 50'000u);
        EXPECT_EQ(p.max_age(), std::optional<tessik_core::pruning::Duration>(300s));
        EXPECT_EQ(p.entries().reserved(), 0u);
    });
    EXPECT_TRUE(detector.canaries.copy().empty());
    EXPECT_TRUE(detector.activity.copy().empty());
}

}  // namespace
