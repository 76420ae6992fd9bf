#include "tessik_phishing/vishing_detector.hpp"

namespace tessik_phishing::vishing_detector {

void to_json(nlohmann::ordered_json& j, const CallerProfile& p) {
    j = nlohmann::ordered_json{{"number", p.number}, {"calls", p.calls}, {"reports", p.reports}, {"risk", p.risk}};
}

void from_json(const nlohmann::ordered_json& j, CallerProfile& p) {
    j.at("number").get_to(p.number);
    j.at("calls").get_to(p.calls);
    j.at("reports").get_to(p.reports);
    j.at("risk").get_to(p.risk);
}

}  // namespace tessik_phishing::vishing_detector
