// The holders of the 23 report and window-summary modules of the host protection and resilience
// domains: their sizes, their compute function over cases that tell each threshold, comparison and
// empty value apart, and their stream fold. Three endpoint monitors keep only ten checkpoints a level.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "support/holder_check.hpp"
#include "tessik/host_modules.hpp"

namespace {

using namespace holder_check;
using namespace std::chrono_literals;

// Starting from 0, the first 1 gives 0.1 and the second gives 0.1 + 0.9 * 0.1 = 0.19. A single
// value would not show the weight of the old state.
constexpr double kTenth = 0.19;  // 1, 1 smoothed by a tenth
constexpr double kThird = 100.0 / 3;
// The share is a percentage of values strictly above zero. Two of four give 50; NaN is not counted
// as above zero but stays in the divisor, so one of two gives 50 as well; negative zero does not
// count.
const std::vector<Computed> kAboveZero{{{}, 0}, {{0.0, 0.0, 1.0, 2.0}, 50}, {{kNaN, 0.5}, 50}, {{-0.0}, 0}};
// Exactly 0.5 must not count, so 0.5 and 0.7 give 50. With "at least one half" the answer would be
// 100.
const std::vector<Computed> kAboveHalf{{{}, 0}, {{0.5, 0.7}, 50}, {{kNaN}, 0}};
const std::vector<Computed> kMean{{{}, 0}, {{1.0, 2.0}, 1.5}};
// This share is a fraction and not a percentage, and its limit is inclusive: of 1.0, 0.5, 2.0 and
// 0.99, two reach 1, which gives 0.5.
const std::vector<Computed> kShareComplete{{{}, 0}, {{1.0, 0.5, 2.0, 0.99}, 0.5}, {{kNaN, 1.0}, 0.5}};

// A window monitor: 64 events a batch, a share above zero.
HolderRow window(std::size_t prune_limit, std::optional<std::chrono::seconds> max_age, std::size_t levels = 64) {
    // No expected fold is set for window rows, unlike those made by `smoothed`.
    return {.level_capacity = levels, .batch = 64, .prune_limit = prune_limit, .max_age = max_age, .computed = kAboveZero};
}
// A report monitor smoothed by a tenth from zero.
HolderRow smoothed(std::vector<Computed> computed, std::size_t prune_limit = 10'000) {
    return {.prune_limit = prune_limit, .computed = std::move(computed), .folded = ones_folded(kTenth)};
}

TEST(HostHolders, Endpoint) {
    using namespace tessik_endpoint;
    check_holders<process_monitor::ProcessMonitor>("Process Monitor", window(50'000, 3'600s, 10));
    check_holders<privilege_monitor::PrivilegeMonitor>("Privilege Monitor", window(50'000, 86'400s, 10));
    check_holders<app_control::AppControl>("App Control", window(50'000, 3'600s), false);
    check_holders<login_monitor::LoginMonitor>("Login Monitor", smoothed(kAboveHalf));
    check_holders<screen_lock::ScreenLockMonitor>("Screen Lock", smoothed(kMean), std::uint64_t{300});
    // File integrity is the one window row here without an age limit; the others give an hour or a
    // day.
    check_holders<file_integrity::FileIntegrityMonitor>("File Integrity", window(100'000, std::nullopt, 10));
    check_holders<registry_monitor::RegistryMonitor>("Registry Monitor", window(50'000, 86'400s));
    check_holders<kernel_monitor::KernelMonitor>("Kernel Monitor", window(10'000, 86'400s));
    check_holders<usb_guard::UsbGuard>("USB Guard", window(10'000, 86'400s));
    check_holders<scheduled_task_monitor::ScheduledTaskMonitor>("Scheduled Tasks", smoothed(kMean));
    check_holders<clipboard_monitor::ClipboardMonitor>("Clipboard Monitor", smoothed(kAboveHalf));
}

TEST(HostHolders, SelfProtect) {
    using namespace tessik_selfprotect;
    // The two shares that answer 100 for nothing count in opposite directions; one half counts in neither.
    check_holders<binary_integrity::BinaryIntegrity>(
        "Binary Integrity", smoothed({{{}, 100}, {{0.2, 0.5, 0.8}, kThird}, {{kNaN, 0.1}, 50}}));
    check_holders<anti_tampering::AntiTampering>("Anti-Tampering", window(10'000, 86'400s));
    // NaN with 0.9 gives 50 here, so values above one half count; for binary integrity NaN with
    // 0.1 gives 50, so there it is the values below. The case of 0.2, 0.5 and 0.8 is one third for
    // both and can't tell them apart.
    check_holders<config_protection::ConfigProtection>(
        "Config Protection", smoothed({{{}, 100}, {{0.2, 0.5, 0.8}, kThird}, {{kNaN, 0.9}, 50}}, 20'000));
    check_holders<secure_updates::SecureUpdates>("Secure Updates",
                                                 {.history = 1'024,
                                                  .batch = 64,
                                                  .prune_limit = 5'000,
                                                  .computed = {{{}, 0}, {{1.0, 0.5, 2.0, 0.9}, 0.5}},
                                                  .folded = ones_folded(kTenth)});
}

TEST(HostHolders, Resilience) {
    using namespace tessik_resilience;
    // The answer is the largest value, but never below 0: two negatives give 0. NaN is passed
    // over, and the largest value stands in the middle so that taking the first or last would
    // fail.
    check_holders<auto_quarantine::AutoQuarantine>(
        "Auto-Quarantine", {.history = 2'048,
                            .prune_limit = 50'000,
                            .computed = {{{}, 0}, {{-3.0, -1.0}, 0}, {{kNaN, 2.0}, 2}, {{0.5, 3.0, 1.0}, 3}},
                            .folded = ones_folded(kTenth)});
    // The sum, 6, differs from the mean, 2, and the largest, 3. The fold uses a weight of 0.2:
    // 0.2, then 0.2 + 0.8 * 0.2 = 0.36.
    check_holders<kill_switch::KillSwitch>("Kill Switch", {.history = 1'024,
                                                           .batch = 64,
                                                           .computed = {{{}, 0}, {{1.0, 2.0, 3.0}, 6}},
                                                           .folded = ones_folded(0.36)});
    check_holders<dr_tester::DrTester>(
        "DR Tester", {.history = 2'048, .computed = kShareComplete, .folded = ones_folded(kTenth)});
    // The weight is 0.15 here: 0.15, then 0.15 + 0.85 * 0.15 = 0.2775. The computed share is the
    // same as for the DR tester.
    check_holders<rollback_engine::RollbackEngine>(
        "Rollback Engine", {.history = 2'048, .batch = 64, .computed = kShareComplete, .folded = ones_folded(0.2775)});
}

TEST(HostHolders, TimeDeceptionAndExfiltration) {
    // Both time modules average, 1 and 3 giving 2, but on empty input this one answers 100 and the
    // timestamp validator 0.
    check_holders<tessik_time::ntp_monitor::NtpMonitor>("NTP Monitor",
                                                        smoothed({{{}, 100}, {{1.0, 3.0}, 2}}, 20'000));
    check_holders<tessik_time::timestamp_validator::TimestampValidator>(
        "Timestamp Validator", smoothed({{{}, 0}, {{1.0, 3.0}, 2}}, 20'000), std::uint64_t{1'000});
    HolderRow profiler = window(50'000, 86'400s);
    // The added case mixes zeros with larger values: 2 and 5 count once each whatever their size,
    // so two of four give 50.
    profiler.computed.push_back({{0.0, 2.0, 0.0, 5.0}, 50});
    check_holders<tessik_deception::attacker_profiler::AttackerProfiler>("Attacker Profiler", profiler);
    HolderRow channels = window(50'000, 3'600s);
    // One value in three is above zero, which gives a share that is not a round number.
    channels.computed.push_back({{0.0, 0.0, 2.0}, kThird});
    check_holders<tessik_exfiltration::channel_detector::ChannelDetector>("Channel Detector", channels, 0.7);
}

}  // namespace
