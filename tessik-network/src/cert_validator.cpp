/*
 * Fills the validator's list of weak algorithms from the kWeakAlgorithms table at construction.
 */
#include "tessik_network/cert_validator.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_network::cert_validator {

TESSIK_START_UP CertValidator::CertValidator() { kit::load(weak_algorithms, kWeakAlgorithms); }

}  // namespace tessik_network::cert_validator
