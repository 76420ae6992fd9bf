/*
 * Capacity is split in three by truncating the hot and warm shares and giving the last tier the
 * remainder, so rounding loses no capacity.
 */
#include "tessik_core/tiered_cache.hpp"

namespace tessik_core::tiered_cache {

namespace {
// Truncation toward zero, saturating like a checked float-to-integer conversion.
std::size_t share_of(std::size_t capacity, double ratio) {
    const double x = static_cast<double>(capacity) * ratio;
    // Written as a negation so that NaN also gives 0.
    if (!(x > 0.0)) return 0;
    if (x >= 18446744073709551616.0) return SIZE_MAX;
    return static_cast<std::size_t>(x);
}
}  // namespace

TierSplit split_capacity(std::size_t capacity) {
    const std::size_t hot = share_of(capacity, kHotRatio);
    const std::size_t warm = share_of(capacity, kWarmRatio);
    return TierSplit{hot, warm, capacity - hot - warm};
}

}  // namespace tessik_core::tiered_cache
