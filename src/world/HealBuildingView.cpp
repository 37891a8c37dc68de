/*
 * Entry stores the damageable and zeroes the timer, so the next physics step heals; later steps
 * count down until that same damageable leaves.
 */
#include "world/HealBuildingView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/IDamageable.h"

namespace Game::Scripts::InteractiveObjects {

void HealBuildingView::VisitFields(Engine::FieldVisitor& v) {
    v("_healType", _healType);
}

void HealBuildingView::OnTriggerEnter(Engine::Collider& other) {
    IDamageable* d = other.gameObject().GetComponent<IDamageable>();
    if (!d) return;
    character = DamageableRef(d);
    _timer = 0;
}

void HealBuildingView::OnTriggerExit(Engine::Collider& other) {
    // Once a second visitor has replaced the first, the first one's exit must not end the second's
    // healing.
    if (!character || other.gameObject().GetComponent<IDamageable>() != character.Get()) return;
    character = DamageableRef();
}

void HealBuildingView::FixedUpdate() {
    if (!character) return;
    _timer -= world().fixedDeltaTime();
    if (_timer <= 0) {
        // Adding keeps the overshoot: with a 0.02 step, 0 drops to -0.02 and becomes 0.98, not 1.
        _timer += 1;
        character->Heal(1, _healType);
    }
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::HealBuildingView, HealBuildingView)
