#include "enemies/TargetDetector.h"

#include <cstdint>

#include "characters/PlayerController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Game::Scripts::Character {

void TargetDetector::VisitFields(Engine::FieldVisitor& v) {
    v("detectLayers", detectLayers);
}

void TargetDetector::Awake() {
    const int own = gameObject().layer();
    if (own == 0 || detectLayers == -1) return;
    auto& physics = world().Module<Engine::PhysicsWorld>();
    const auto mask = static_cast<std::uint32_t>(detectLayers);
    for (int layer = 0; layer < Engine::Layers::kCount; ++layer)
        physics.IgnoreLayerCollision(own, layer, (mask & (1u << layer)) == 0);
}

void TargetDetector::OnTriggerEnter(Engine::Collider& other) {
    if (other.gameObject().GetComponent<PlayerController>()) player = &other.transform();
}

void TargetDetector::OnTriggerExit(Engine::Collider& other) {
    // Only the tracked player's own leave clears it.
    if (player && player.Get() == &other.transform()) player.Reset();
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::TargetDetector, TargetDetector)
