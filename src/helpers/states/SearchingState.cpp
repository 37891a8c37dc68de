/*
 * Picks a random living prop of one resource, sends the navigation agent there and sets the
 * walking or standing animation. Entering the state makes the first pick; while there is none,
 * each update tries again, and a pick once made is kept until the state is entered anew.
 */
#include "helpers/states/SearchingState.h"

#include "characters/CharacterAnimationController.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavAgent.h"
#include "world/ResourcePropsElement.h"

namespace Game::Scripts::Character::States::HelperStates {

SearchingState::SearchingState(Engine::Ref<Engine::NavAgent> agent, const Props& propsElements,
                               const InteractiveObjects::CraftResource* targetRes,
                               Engine::Ref<CharacterAnimationController> animationController,
                               Engine::Random& random)
    : State(""),
      agent_(std::move(agent)),
      _propsElements(propsElements),
      targetRes(targetRes),
      animationController(std::move(animationController)),
      random_(random) {}

bool SearchingState::PickTarget() {
    candidates_.clear();
    for (const auto& ref : _propsElements) {
        InteractiveObjects::ResourcePropsElement* prop = ref.Get();
        if (prop && prop->_resource == targetRes && !prop->isDead) candidates_.push_back(prop);
    }
    // Must come before the draw: three candidates give Range(0, 3), but an empty list has no index
    // to draw.
    if (candidates_.empty()) return false;
    InteractiveObjects::ResourcePropsElement* target =
        candidates_[static_cast<std::size_t>(random_.Range(0, static_cast<int>(candidates_.size())))];
    // The position is read once, at the pick; later updates do not send the agent a new one.
    if (Engine::NavAgent* agent = agent_.Get()) agent->SetDestination(target->transform().position());
    return true;
}

void SearchingState::OnEnable() {
    hasTarget_ = PickTarget();
}

bool SearchingState::OnUpdate() {
    if (!hasTarget_) hasTarget_ = PickTarget();
    if (CharacterAnimationController* animation = animationController.Get())
        animation->MovementAnimation(hasTarget_ ? 1.f : 0.f);
    return false;
}

}  // namespace Game::Scripts::Character::States::HelperStates
