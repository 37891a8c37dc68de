#pragma once

#include <utility>
#include <vector>

#include "data/Armor.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"

namespace Engine {
class SkinnedMeshStandIn;
}

namespace Game::Scripts::Character {

// Dresses a character with the best owned piece per slot and says how many armour points they give.
// Dressing only adds or upgrades: nothing takes a piece off again or gives the body its own look
// back, so a slot with no owned piece keeps whatever it showed.
class ArmorController : public Engine::Component {
public:
    Engine::Ref<Engine::SkinnedMeshStandIn> mainMesh;
    Engine::Ref<Engine::SkinnedMeshStandIn> armor;
    Engine::Ref<Engine::SkinnedMeshStandIn> helmet;
    Engine::Ref<Engine::SkinnedMeshStandIn> hands;
    Engine::Ref<Engine::SkinnedMeshStandIn> boots;
    // The body's look while body armour is worn.
    Engine::Material noBodyMaterial;

    ArmorController();

    // Puts on the strongest piece of each slot (the first listed among equals) and returns the sum
    // of their points; slots without a piece in the list add nothing and are left as they are.
    float EquipAll(const std::vector<const Craft::Armor*>& armors);
    void EquipArmor(const Craft::Armor& piece);

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    // Only the keys are used: they fix the order the slots are dressed in.
    std::vector<std::pair<Craft::ArmorType, const Craft::Armor*>> _armors;
};

}  // namespace Game::Scripts::Character
