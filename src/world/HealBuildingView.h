#pragma once

#include "game/Enums.h"
#include "game/IDamageable.h"
#include "world/ClassBuilding.h"

namespace Game::Scripts::InteractiveObjects {

// A healing station: whoever entered last gets one point of health (or armour) back at once and
// then one a second for as long as it stays.
class HealBuildingView : public ClassBuilding {
public:
    HealType _healType = HealType::HP;
    float _timer = 0;
    // Empties by itself when the object healed here is destroyed.
    DamageableRef character;

    void VisitFields(Engine::FieldVisitor& v) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void FixedUpdate() override;
};

}  // namespace Game::Scripts::InteractiveObjects
