#pragma once

#include "game/Enums.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"

namespace Game::Scripts::Character {
class CharacterController;
}

namespace Game::Scripts::InteractiveObjects {

// Everything a swing can hit and a building can heal: characters, props and the parts of props.
class IDamageable {
public:
    virtual ~IDamageable() = default;

    // The object is gone: killed, destroyed or broken.
    virtual Engine::Observable<Engine::Unit>& OnCharacterDestroy() = 0;
    // One hit of `dmg` points dealt with a tool of kind `type`, swung by `source` (may be none).
    virtual void GetDamage(float dmg, Craft::ToolType type, Character::CharacterController* source) = 0;
    virtual void Heal(float value, HealType healType) = 0;
    // The object a hit touching this one must reach: itself, or the prop a part belongs to.
    virtual IDamageable* DetectionTarget() = 0;
};

// A checked handle to a damageable thing: reads empty once the component behind it is destroyed.
// (A damageable that is no engine object is taken to live for ever.)
class DamageableRef {
public:
    DamageableRef() = default;
    DamageableRef(IDamageable* target)
        : target_(target) {
        if (auto* object = target ? dynamic_cast<Engine::Object*>(target) : nullptr) life_ = object->Life();
    }

    // An untracked target has the empty handle, which never reads dead.
    IDamageable* Get() const { return life_.Alive() ? target_ : nullptr; }
    IDamageable* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Identity, even once the target is gone.
    IDamageable* Raw() const { return target_; }

private:
    IDamageable* target_ = nullptr;
    Engine::LifeHandle life_;
};

}  // namespace Game::Scripts::InteractiveObjects
