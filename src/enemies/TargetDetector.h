#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Transform;
}

namespace Game::Scripts::Character {

// The trigger volume round an enemy that notices the player: `player` is the player's transform while
// the player is inside, none otherwise.
class TargetDetector : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> player;
    // The layers this volume's own layer meets at all (a mask; all by default). A horde's volumes see
    // only the player's layer, so they never pair with each other or the ground. Ignored on Default.
    int detectLayers = -1;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Game::Scripts::Character
