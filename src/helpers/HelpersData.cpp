#include "helpers/HelpersData.h"

#include <nlohmann/json.hpp>

namespace Game::Scripts::InteractiveObjects {

std::string HelpersData::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["helpers"] = nlohmann::ordered_json::array();
    for (const std::string& name : helpers) j["helpers"].push_back(name);
    return j.dump();
}

bool HelpersData::FromJson(const std::string& text, HelpersData& out, int& skipped) {
    out = HelpersData{};
    skipped = 0;
    if (text.empty()) return true;
    // A record is one flat object holding one flat array: anything deeper is damage, and capping
    // the depth keeps the parser's recursion bounded on hostile input.
    int depth = 0;
    bool tooDeep = false;
    const auto limitDepth = [&depth, &tooDeep](int, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start ||
            event == nlohmann::json::parse_event_t::array_start) {
            // Deeper values are dropped as they are read, so nothing deep is ever built.
            if (++depth <= 2) return true;
            tooDeep = true;
            return false;
        }
        if (event == nlohmann::json::parse_event_t::object_end ||
            event == nlohmann::json::parse_event_t::array_end)
            --depth;
        return true;
    };
    nlohmann::json j = nlohmann::json::parse(text, limitDepth, false);
    if (tooDeep || j.is_discarded() || !j.is_object()) return false;
    auto it = j.find("helpers");
    if (it == j.end() || !it->is_array()) return false;
    for (const auto& entry : *it) {
        if (entry.is_string())
            out.helpers.push_back(entry.get<std::string>());
        else
            ++skipped;
    }
    return true;
}

}  // namespace Game::Scripts::InteractiveObjects
