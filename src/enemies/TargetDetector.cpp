/*
 * Tracks the player inside a trigger volume and mirrors the tracked transform into a handle that a
 * watching object supplies. Trigger events write `player`, which publishes each change to that
 * copy. Awake narrows which layers the volume's layer meets.
 */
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

TargetDetector::~TargetDetector() {
    // The watcher sees no one from the moment its checked handle to this volume reads empty.
    if (player.copy_ && player.copyOwner_.Alive()) player.copy_->Reset();
}

bool TargetDetector::MirrorPlayer(const Engine::Object& owner, Engine::Ref<Engine::Transform>& copy) {
    const Engine::LifeHandle life = owner.Life();
    // A dead owner's claim lapses, so another object may take over; the same owner calling again
    // only replaces its copy pointer.
    if (player.copy_ && player.copyOwner_ != life && player.copyOwner_.Alive()) return false;
    player.copy_ = &copy;
    player.copyOwner_ = life;
    player.Publish();
    return true;
}

void TargetDetector::StopMirror(const Engine::Object& owner) {
    // An object that does not hold the mirror must not cut off the one that does.
    if (player.copyOwner_ != owner.Life()) return;
    player.copy_ = nullptr;
    player.copyOwner_ = {};
}

void TargetDetector::VisitFields(Engine::FieldVisitor& v) {
    v("detectLayers", detectLayers);
}

void TargetDetector::Awake() {
    const int own = gameObject().layer();
    if (own == 0 || detectLayers == -1) return;
    auto& physics = world().Module<Engine::PhysicsWorld>();
    const auto mask = static_cast<std::uint32_t>(detectLayers);
    // Writes the pairing with every layer, ignored or not: with only bit 2 set in the mask, layer
    // 2 alone stays paired.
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
