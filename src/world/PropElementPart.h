#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "game/IDamageable.h"

namespace Game::Scripts::InteractiveObjects {

class ResourcePropsElement;

// One visible part of a prop: hands detection over to its prop, and tells damage detectors when it
// disappears (hidden by the prop, or the prop destroyed).
class PropElementPart : public Engine::Component, public IDamageable {
public:
    // The owning prop, found at start-up.
    Engine::Ref<ResourcePropsElement> dmg;

    Engine::Observable<Engine::Unit>& OnCharacterDestroy() override { return onCharacterDestroy_; }
    // Hits reach the prop through DetectionTarget, never here.
    void GetDamage(float, Craft::ToolType, Character::CharacterController*) override {}
    // Nothing heals a part: throws std::logic_error.
    void Heal(float value, HealType healType) override;
    IDamageable* DetectionTarget() override;

    // The prop hid this part.
    void RaiseDestroy() { onCharacterDestroy_.OnNext(); }

    void Start() override;

private:
    Engine::Subject<Engine::Unit> onCharacterDestroy_;
};

}  // namespace Game::Scripts::InteractiveObjects
