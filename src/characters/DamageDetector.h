#pragma once

#include <cstdint>
#include <vector>

#include "game/IDamageable.h"
#include "game/Enums.h"
#include "engine/core/Component.h"
#include "engine/events/Disposable.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"

namespace Game::Scripts::Character {
class CharacterController;
}

// The trigger volume in front of a character. It lists the damageable things inside it, and each
// swing of the attack animation (Attack) hits every distinct one of them once with the tool in hand.
class DamageDetector : public Engine::Component {
public:
    struct Entry {
        Game::Scripts::InteractiveObjects::DamageableRef target;
        // Ends with the entry: the target's destruction removes it from the list.
        Engine::Subscription onDestroy;
    };

    // The character that swings; passed to every hit as its source.
    Engine::Ref<Game::Scripts::Character::CharacterController> _characterController;
    // Damage per hit and kind of the tool in hand, written by the tool change.
    float damage = 0;
    Game::Scripts::Craft::ToolType ToolType = Game::Scripts::Craft::ToolType::None;
    // The detector's own character, never collected. Defaults to `_characterController`.
    Game::Scripts::InteractiveObjects::DamageableRef currentCharacter;
    // Objects on exactly this one layer are ignored: the mask must equal that layer's single bit.
    Engine::LayerMask currentLayerRoot{0};

    ~DamageDetector() override;

    // Raised at every swing, before any target is hit.
    Engine::Observable<Engine::Unit>& OnDamage() { return onDamage_; }
    // Hits every distinct target inside once. Called by the swing animation at its moment of impact.
    void Attack();
    int NumOfContacts();
    const std::vector<Entry>& dmgObjcts() const { return dmgObjcts_; }
    // Keeps `count` equal to the number of entries from now on, for as long as `owner` lives, so
    // that one reader need not come here on the frames when nothing is inside. One owner at a
    // time: false, and nothing kept, while another live one has it.
    bool MirrorContacts(const Engine::Object& owner, int& count);
    void StopMirror(const Engine::Object& owner);

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void RemoveObject(Game::Scripts::InteractiveObjects::IDamageable* dmg);
    // Entries whose component died without a word are dropped.
    void DropDead();
    bool Contains(const Game::Scripts::InteractiveObjects::IDamageable* dmg) const;
    void PublishCount();

    Engine::Subject<Engine::Unit> onDamage_;
    std::vector<Entry> dmgObjcts_;
    // Reused by every swing so a steady swing allocates nothing.
    std::vector<Game::Scripts::InteractiveObjects::DamageableRef> snapshot_;
    int* countMirror_ = nullptr;
    Engine::LifeHandle mirrorOwner_;
};
