/*
 * Converts report summaries to and from JSON, writing keys in the order listed.
 */
#include "tessik_compliance/report_generator.hpp"

namespace tessik_compliance::report_generator {

void to_json(nlohmann::ordered_json& j, const ComplianceReport& r) {
    j = {{"id", r.id},
         {"generated_at", r.generated_at},
         {"controls", r.controls},
         {"findings", r.findings},
         {"score", r.score}};
}

// Members are assigned one by one: with only `id` present, `r.id` is already overwritten when the
// `generated_at` lookup throws.
void from_json(const nlohmann::ordered_json& j, ComplianceReport& r) {
    j.at("id").get_to(r.id);
    j.at("generated_at").get_to(r.generated_at);
    j.at("controls").get_to(r.controls);
    j.at("findings").get_to(r.findings);
    j.at("score").get_to(r.score);
}

}  // namespace tessik_compliance::report_generator
