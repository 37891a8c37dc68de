#pragma once

#include <cstdint>

#include "engine/core/Fields.h"

namespace Game::Scripts::Character {

// A character's stats, passed and published by value.
struct CharacterData {
    float StartHp = 0;
    float StartArmor = 0;
    float CurrentHp = 0;
    float CurrentArmor = 0;
    // Visual variant: enemies pick their skin with it; the player's is 0.
    std::int32_t view = 0;

    bool operator==(const CharacterData&) const = default;

    // Zones author the start values of their enemies.
    void VisitFields(Engine::FieldVisitor& v) {
        v("StartHp", StartHp)("StartArmor", StartArmor)("CurrentHp", CurrentHp)("CurrentArmor", CurrentArmor);
        v("view", view);
    }
};

}  // namespace Game::Scripts::Character
