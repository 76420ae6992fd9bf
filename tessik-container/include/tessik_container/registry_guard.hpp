#pragma once
// Knows the image registries the fleet trusts and the image tags it refuses.
#include <array>
#include <string_view>

namespace tessik_container::registry_guard {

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

}  // namespace tessik_container::registry_guard
