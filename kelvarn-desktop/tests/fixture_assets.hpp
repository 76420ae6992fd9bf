#pragma once
#include <span>

#include "shell/assets.hpp"

namespace app_lib::testing {
// The fixture page under tests/fixtures/web, embedded like the real page.
std::span<const shell::AssetRow> fixture_asset_rows();
}
