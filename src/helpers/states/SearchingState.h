#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "fsm/State.h"

namespace Engine {
class NavAgent;
class Random;
}  // namespace Engine
namespace Game::Scripts::InteractiveObjects {
struct CraftResource;
class ResourcePropsElement;
}  // namespace Game::Scripts::InteractiveObjects
namespace Game::Scripts::Character {
class CharacterAnimationController;
}

namespace Game::Scripts::Character::States::HelperStates {

// Walking to a living prop of the helper's resource, picked at random. With no living prop of that
// kind the helper stands and looks again every frame until one comes back.
class SearchingState : public Quillfen::Fsm::State {
public:
    using Props = std::vector<Engine::Ref<InteractiveObjects::ResourcePropsElement>>;

    SearchingState(Engine::Ref<Engine::NavAgent> agent, const Props& propsElements,
                   const InteractiveObjects::CraftResource* targetRes,
                   Engine::Ref<CharacterAnimationController> animationController, Engine::Random& random);

    // True once a prop has been picked on this visit.
    bool hasTarget() const { return hasTarget_; }

protected:
    void OnEnable() override;
    bool OnUpdate() override;
    void OnDisable() override {}

private:
    bool PickTarget();

    Engine::Ref<Engine::NavAgent> agent_;
    const Props& _propsElements;
    const InteractiveObjects::CraftResource* targetRes;
    Engine::Ref<CharacterAnimationController> animationController;
    Engine::Random& random_;
    std::vector<InteractiveObjects::ResourcePropsElement*> candidates_;
    bool hasTarget_ = false;
};

}  // namespace Game::Scripts::Character::States::HelperStates
