#pragma once
// Keeps certificate status by text key and certificate records, against a policy of weak signature
// algorithms and a minimum key size.
#include <array>
#include <cstdint>
#include <string_view>

namespace tessik_network::cert_validator {

inline constexpr std::array<std::string_view, 2> kWeakAlgorithms{"md5WithRSAEncryption", "sha1WithRSAEncryption"};
inline constexpr std::uint32_t kMinKeySizeBits = 2048;

}  // namespace tessik_network::cert_validator
