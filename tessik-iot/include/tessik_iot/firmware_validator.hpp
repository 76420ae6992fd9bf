#pragma once
// Checks device firmware against the images its vendor signed.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_iot::firmware_validator {

struct FirmwareRecord {
    std::string version;
    std::string digest;
    std::vector<std::string> signers;
    std::int64_t validated_at = 0;
};

}  // namespace tessik_iot::firmware_validator
