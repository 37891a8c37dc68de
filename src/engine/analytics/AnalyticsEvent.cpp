/*
 * Looks up event parameters and converts them to JSON and back, the kind of each value deciding
 * which variant alternative it lands in. Describe builds its log text on the same conversion.
 */
#include "engine/analytics/AnalyticsEvent.h"

#include "engine/assets/Json.h"

namespace Engine::Analytics {

const AnalyticsValue* AnalyticsEvent::Find(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return &v;
    return nullptr;
}

nlohmann::ordered_json ParamsToJson(const AnalyticsParams& params) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        // A repeated key would collapse in JSON: keep the first, as lookups do.
        if (out.contains(key)) continue;
        std::visit([&out, &name = key](const auto& v) { out[name] = v; }, value);
    }
    return out;
}

std::optional<AnalyticsParams> ParamsFromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) return std::nullopt;
    AnalyticsParams out;
    for (const auto& [key, value] : json.items()) {
        if (value.is_boolean()) {
            // The index names the alternative outright: 2 is the flag, 1 the text and 0 the
            // integer.
            out.emplace_back(key, AnalyticsValue(std::in_place_index<2>, value.get<bool>()));
        } else if (value.is_string()) {
            out.emplace_back(key, AnalyticsValue(std::in_place_index<1>, value.get<std::string>()));
        } else if (auto i = Engine::Json::GetInt32(value)) {
            out.emplace_back(key, AnalyticsValue(std::in_place_index<0>, *i));
        } else {
            // One value of another kind, such as a nested object, rejects the whole set instead of
            // dropping just its key.
            return std::nullopt;
        }
    }
    return out;
}

std::string Describe(const AnalyticsEvent& event) {
    return event.name + " " + Engine::Json::DumpCompact(ParamsToJson(event.params));
}

}  // namespace Engine::Analytics
