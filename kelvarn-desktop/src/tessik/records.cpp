/*
 * Turns the reply records into JSON objects, one to_json overload per record. The outer replies
 * rely on the inner ones: assigning v.domains or v.alerts converts each element through the
 * DomainStatus or UnifiedAlert overload. Every overload first assigns a fresh object, so nothing j
 * held before survives. The key strings are what the receiver reads, so renaming a field here
 * changes the reply.
 */
#include "tessik/records.hpp"

namespace app_lib::tessik {

// get_status writes one of these per domain: the members go in at once into room made for them.
void to_json(json::Json& j, const DomainStatus& v) {
    j = json::Json::object();
    // Needs the assignment above, since the reference is to the object j now holds.
    auto& members = j.get_ref<json::Json::object_t&>();
    // Keep the 4 in step with the emplace_back calls below.
    members.reserve(4);
    members.emplace_back("domain", v.domain);
    members.emplace_back("display_name", v.display_name);
    members.emplace_back("enabled", v.enabled);
    members.emplace_back("module_count", v.module_count);
}

void to_json(json::Json& j, const UnifiedAlert& v) {
    j = json::Json::object();
    j["timestamp"] = v.timestamp;
    j["severity"] = v.severity;
    j["domain"] = v.domain;
    j["component"] = v.component;
    j["title"] = v.title;
    j["details"] = v.details;
}

void to_json(json::Json& j, const StatusResponse& v) {
    j = json::Json::object();
    j["domains"] = v.domains;
    j["enabled_domains"] = v.enabled_domains;
    j["total_modules"] = v.total_modules;
    j["uptime_secs"] = v.uptime_secs;
}

void to_json(json::Json& j, const AlertResponse& v) {
    j = json::Json::object();
    j["alerts"] = v.alerts;
    j["total"] = v.total;
    j["critical"] = v.critical;
    j["high"] = v.high;
}

void to_json(json::Json& j, const MetricsResponse& v) {
    j = json::Json::object();
    j["total_budget"] = v.total_budget;
    j["total_used"] = v.total_used;
    j["utilization_percent"] = v.utilization_percent;
    j["process_rss"] = v.process_rss;
    j["process_vms"] = v.process_vms;
}

}  // namespace app_lib::tessik
