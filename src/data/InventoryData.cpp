#include "data/InventoryData.h"

#include <charconv>

namespace Game::Infrastructure {

std::string InventoryData::ToJson() const {
    std::string out;
    WriteJson(out);
    return out;
}

void InventoryData::WriteJson(std::string& out) const {
    // Written by hand, as the JSON library would write it compactly: a save per mined unit must not
    // allocate a node per unit held.
    out.clear();
    auto list = [&out](const char* name, const std::vector<int>& values) {
        out += name;
        out += '[';
        char digits[16];
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) out += ',';
            auto [end, ec] = std::to_chars(digits, digits + sizeof digits, values[i]);
            out.append(digits, end);
        }
        out += ']';
    };
    list("{\"items\":", items);
    list(",\"tools\":", tools);
    list(",\"armor\":", armor);
    out += ",\"currentTool\":";
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, currentTool);
    out.append(digits, end);
    out += '}';
}

}  // namespace Game::Infrastructure
