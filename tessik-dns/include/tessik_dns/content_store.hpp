#pragma once
// The deduplicating store the filter and the blocklist keep: raw answers by name.
#include <string>

#include <tessik_core/dedup.hpp>
#include <tessik_core/kit/holders.hpp>

namespace tessik_dns::content_store {

using ContentStore = tessik_core::kit::Locked<tessik_core::DedupStore<std::string, tessik_core::kit::Blob>>;

}  // namespace tessik_dns::content_store
