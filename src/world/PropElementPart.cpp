#include "world/PropElementPart.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "world/ResourcePropsElement.h"

namespace Game::Scripts::InteractiveObjects {

void PropElementPart::Start() {
    // Every damage detector that touches this part subscribes to its notice: made now, with the
    // level, the notice's list is not made in the middle of play by the first one to walk in.
    onCharacterDestroy_.Reserve(1);
    dmg = GetComponentInParent<ResourcePropsElement>();
    if (ResourcePropsElement* prop = dmg.Get())
        prop->OnCharacterDestroy().Subscribe([this] { onCharacterDestroy_.OnNext(); }).AddTo(*this);
}

IDamageable* PropElementPart::DetectionTarget() {
    // Touched before its own start-up (it became active during this tick): find the prop now.
    if (!dmg && !IsStarted()) dmg = GetComponentInParent<ResourcePropsElement>();
    if (ResourcePropsElement* prop = dmg.Get()) return prop;
    return this;
}

void PropElementPart::Heal(float, HealType) {
    throw std::logic_error("PropElementPart.Heal is not implemented");
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::PropElementPart, PropElementPart)
