#include "tessik_email/quarantine.hpp"

namespace tessik_email::quarantine {

// Written member by member, so the JSON keeps the record's order.
void to_json(nlohmann::ordered_json& j, const QuarantinedEmail& e) {
    j = nlohmann::ordered_json{{"message_id", e.message_id}, {"sender", e.sender},
                               {"subject", e.subject},       {"reason", e.reason},
                               {"recipients", e.recipients}, {"quarantined_at", e.quarantined_at},
                               {"size_bytes", e.size_bytes}};
}

void from_json(const nlohmann::ordered_json& j, QuarantinedEmail& e) {
    j.at("message_id").get_to(e.message_id);
    j.at("sender").get_to(e.sender);
    j.at("subject").get_to(e.subject);
    j.at("reason").get_to(e.reason);
    j.at("recipients").get_to(e.recipients);
    j.at("quarantined_at").get_to(e.quarantined_at);
    j.at("size_bytes").get_to(e.size_bytes);
}

}  // namespace tessik_email::quarantine
