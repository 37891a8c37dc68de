/*
 * Stores layer names in one static array indexed by layer number. A few slots are named on first
 * use and the rest stay empty until defined. Numbers out of range are ignored when defining and
 * give an empty string when read.
 */
#include "engine/core/Layers.h"

#include <array>

namespace Engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

void Layers::Define(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them, such as slot 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    // Searches upwards, so the lowest layer wins when two share a name.
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

}  // namespace Engine
