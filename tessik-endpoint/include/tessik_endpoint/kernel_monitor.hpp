/*
 * Pairs an event window over kernel module records with a module map, a set of signer names and
 * the settings that go with them. The records also have a JSON form for the cold-tier cache, so
 * their layout is tied to the field table that writes and reads it.
 */
#pragma once
// Keeps the loaded kernel modules and extensions.
#include <cstdint>
#include <string>

#include <tessik_core/kit/record_json.hpp>

#include "tessik_endpoint/monitor_window.hpp"

namespace tessik_endpoint::kernel_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using KernelWindowSummary = monitor_window::EventCount;

// A new member must also join the JSON list below and the kKernelModule table, or its value is
// lost in the JSON.
struct KernelModule {
    std::string name;
    std::string path;
    std::string signer;
    std::int64_t loaded_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t size = 0;
    std::uint32_t references = 0;
    bool is_signed = false;

    // Compares every member, loaded_at included, so the same module loaded at two times is
    // unequal.
    friend bool operator==(const KernelModule&, const KernelModule&) = default;
};

// Cold-tier cache entries are kept as JSON, members in declaration order.
TESSIK_RECORD_JSON(KernelModule, name, path, signer, loaded_at, size, references, is_signed)

struct KernelMonitor
    : monitor_window::EventWindow<KernelMonitor, std::string, KernelModule, KernelWindowSummary> {
    static constexpr auto components = kit::components({{"kern_cache", 2_MiB}, {"kern_audit", 64_KiB}});
    static constexpr kit::WindowParams params{
        .cache_capacity = 10'000, .prune_limit = 10'000, .max_age = kit::max_age_from_seconds(86'400)};

    kit::Locked<kit::Map<std::string, KernelModule>> modules;
    kit::Locked<kit::Set<std::string>> trusted_signers;
    std::uint64_t module_limit = 5'000;
    bool require_signature = true;
};

}  // namespace tessik_endpoint::kernel_monitor
