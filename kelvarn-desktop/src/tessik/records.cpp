#include "tessik/records.hpp"

namespace app_lib::tessik {

void to_json(json::Json& j, const DomainStatus& v) {
    j = json::Json::object();
    j["domain"] = v.domain;
    j["display_name"] = v.display_name;
    j["enabled"] = v.enabled;
    j["module_count"] = v.module_count;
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
