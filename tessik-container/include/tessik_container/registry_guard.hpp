#pragma once
// Knows the image registries the fleet trusts and the image tags it refuses.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_container/types.hpp"

namespace tessik_container::registry_guard {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// Trust goes by the image reference's registry prefix alone; nothing checks who serves the host.
inline constexpr std::array<std::string_view, 7> trusted_registry_prefixes{
    "docker.io/library/",  // Docker Hub's official images only
    "ghcr.io/",
    "gcr.io/",
    "registry.k8s.io/",
    "quay.io/",
    "mcr.microsoft.com/",
    "public.ecr.aws/",
};

// A moving tag names no fixed image.
inline constexpr std::array<std::string_view, 1> blocked_tags{"latest"};

struct RegistryGuard : kit::SmallEngine<RegistryGuard, types::ContainerAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"registry_guard", 2_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;

    RegistryGuard();  // loads both tables

    kit::Locked<kit::Set<std::string>> trusted_prefixes;
    kit::Locked<std::vector<std::string>> blocked_image_tags;
    kit::Counters<2> counters{};
};

}  // namespace tessik_container::registry_guard
