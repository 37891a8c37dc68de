#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine::Analytics {

// One parameter value: an integer, a text or a flag. Built through the named helpers below so a
// string literal never turns into a bool by accident.
using AnalyticsValue = std::variant<std::int32_t, std::string, bool>;
// Parameters keep the order they were added in.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;

    bool operator==(const AnalyticsEvent&) const = default;

    void AddInt(std::string key, std::int32_t value) { params.emplace_back(std::move(key), value); }
    void AddString(std::string key, std::string value) {
        params.emplace_back(std::move(key), AnalyticsValue(std::in_place_index<1>, std::move(value)));
    }
    void AddBool(std::string key, bool value) {
        params.emplace_back(std::move(key), AnalyticsValue(std::in_place_index<2>, value));
    }
    // The first parameter of that name, or null.
    const AnalyticsValue* Find(const std::string& key) const;
};

// The parameters as a JSON object in their order (integers, strings and booleans keep their kinds).
nlohmann::ordered_json ParamsToJson(const AnalyticsParams& params);
// The inverse, for text read back from the queue; nullopt when it is not an object of such values.
std::optional<AnalyticsParams> ParamsFromJson(const nlohmann::ordered_json& json);
// `name {"key":value,...}`: how an event reads in the log.
std::string Describe(const AnalyticsEvent& event);

}  // namespace Engine::Analytics
