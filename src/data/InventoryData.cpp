#include "data/InventoryData.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Json.h"

namespace Game::Infrastructure {

std::string InventoryData::ToJson() const {
    using Json = nlohmann::ordered_json;
    // Json::array() rather than {}, which would write null for an empty list.
    auto list = [](const std::vector<int>& values) {
        Json array = Json::array();
        for (int v : values) array.push_back(v);
        return array;
    };
    Json record = Json::object();
    record["items"] = list(items);
    record["tools"] = list(tools);
    record["armor"] = list(armor);
    record["currentTool"] = currentTool;
    return Engine::Json::DumpCompact(record);
}

}  // namespace Game::Infrastructure
