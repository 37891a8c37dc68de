#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// Up to 32 named layers. Layer 0 is "Default"; the game names the rest at start-up.
class Layers {
public:
    static constexpr int kCount = 32;
    static void Define(int layer, std::string name);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

// A set of layers, as physics queries and detectors filter by.
struct LayerMask {
    std::uint32_t value = ~0u;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace Engine
