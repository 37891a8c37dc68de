#pragma once

#include <vector>

#include "enemies/WeaponsArray.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Game::Scripts::Craft {
class ToolController;
}

namespace Game::Scripts::Character {

class CharacterController;
class HandPlacer;

// Arms an enemy with a random weapon from the list that belongs to its skin.
class EnemyWeaponCustomizer : public Engine::Component {
public:
    // After the enemy's own set-up, so the skin's weapon is the one that stays.
    static constexpr int kExecutionOrder = 10;

    Engine::Ref<CharacterController> _characterController;
    Engine::Ref<Craft::ToolController> _toolController;
    // Indexed by the skin index of the character data.
    std::vector<WeaponsArray> _tools;
    Engine::Ref<HandPlacer> _handPlacer;

    int ExecutionOrder() const override { return kExecutionOrder; }
    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
};

}  // namespace Game::Scripts::Character
