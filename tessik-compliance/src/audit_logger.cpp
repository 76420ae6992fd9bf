/*
 * Converts audit entries to and from JSON by member name.
 */
#include "tessik_compliance/audit_logger.hpp"

namespace tessik_compliance::audit_logger {

// An ordered object keeps insertion order, so this list fixes the order of the written keys.
void to_json(nlohmann::ordered_json& j, const AuditEntry& e) {
    j = {{"actor", e.actor},       {"action", e.action},     {"resource", e.resource},
         {"outcome", e.outcome},   {"sequence", e.sequence}, {"timestamp", e.timestamp}};
}

// `at` throws on a missing key, so an incomplete entry is not filled with defaults.
void from_json(const nlohmann::ordered_json& j, AuditEntry& e) {
    j.at("actor").get_to(e.actor);
    j.at("action").get_to(e.action);
    j.at("resource").get_to(e.resource);
    j.at("outcome").get_to(e.outcome);
    j.at("sequence").get_to(e.sequence);
    j.at("timestamp").get_to(e.timestamp);
}

}  // namespace tessik_compliance::audit_logger
