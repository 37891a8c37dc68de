/*
 * Picks the strongest piece for each armour slot and shows it on the character's meshes. EquipAll
 * chooses the pieces and adds up their points, while EquipArmor maps a piece's type to a mesh,
 * switches that mesh on and gives it the piece's material.
 */
#include "characters/ArmorController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/SkinnedMeshStandIn.h"

namespace Game::Scripts::Character {

using Craft::Armor;
using Craft::ArmorType;

ArmorController::ArmorController()
    : _armors{{ArmorType::Body, nullptr},
              {ArmorType::Head, nullptr},
              {ArmorType::Leg, nullptr},
              {ArmorType::Hand, nullptr}} {}

void ArmorController::VisitFields(Engine::FieldVisitor& v) {
    v("mainMesh", mainMesh)("armor", armor)("helmet", helmet)("hands", hands)("boots", boots);
    v("noBodyMaterial", noBodyMaterial);
}

float ArmorController::EquipAll(const std::vector<const Armor*>& armors) {
    float total = 0.f;
    for (const auto& [slot, unused] : _armors) {
        const Armor* best = nullptr;
        // Strictly greater keeps the earlier of two equals: with head pieces of 3, 5 and 5 points,
        // the first 5 is worn and adds 5 to the total. Null entries are skipped.
        for (const Armor* piece : armors)
            if (piece && piece->armorType == slot && (!best || piece->armor > best->armor)) best = piece;
        if (!best) continue;
        EquipArmor(*best);
        total += best->armor;
    }
    return total;
}

void ArmorController::EquipArmor(const Armor& piece) {
    Engine::SkinnedMeshStandIn* mesh = nullptr;
    switch (piece.armorType) {
        case ArmorType::Head:
            mesh = helmet.Get();
            break;
        case ArmorType::Body:
            // Body armour touches two meshes: the main mesh changes material here, even when
            // `armor` is unset and the method returns below.
            if (Engine::SkinnedMeshStandIn* body = mainMesh.Get()) body->material = noBodyMaterial;
            mesh = armor.Get();
            break;
        case ArmorType::Hand:
            mesh = hands.Get();
            break;
        case ArmorType::Leg:
            mesh = boots.Get();
            break;
        default:
            return;
    }
    // A slot with no mesh shows nothing, but EquipAll still counts the piece's points.
    if (!mesh) return;
    mesh->gameObject().SetActive(true);
    mesh->material = piece.material;
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::ArmorController, ArmorController)
