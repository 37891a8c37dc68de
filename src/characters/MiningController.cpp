#include "characters/MiningController.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "characters/states/mining/IdleMiningState.h"
#include "characters/states/mining/MiningState.h"
#include "characters/ToolController.h"
#include "characters/WeaponPathController.h"
#include "conditions/Condition.h"
#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/math/Math.h"
#include "fsm/Transition.h"

namespace Game::Scripts::Character {

using Craft::ToolType;
using ::Game::UI::PotionType;
using Quillfen::Conditions::Condition;
using States::MiningStates::IdleMiningState;
using States::MiningStates::MiningState;

MiningController::MiningController() = default;
MiningController::~MiningController() {
    if (Engine::Animator* animator = restWatch_.Get()) animator->UnwatchChanges(&idleRests_);
}

void MiningController::Inject(Engine::Container& container) {
    _toolController = container.Resolve<Craft::ToolController>();
    _animationController = container.Resolve<CharacterAnimationController>();
    _characterController = container.Resolve<CharacterController>();
    _damageDetector = container.Resolve<DamageDetector>();
    _weaponPathController = container.Resolve<WeaponPathController>();
}

void MiningController::Start() {
    _idleMiningState = std::make_shared<IdleMiningState>(_animationController);
    _miningState = std::make_shared<MiningState>(_animationController, _weaponPathController);

    auto& states = _miningFSM.StatesCollection;
    states.Add(_idleMiningState).Add(_miningState).SetStartState(_idleMiningState.get());
    states.Transitions.From(_idleMiningState)
        .To(_miningState)
        .Set(Condition::Get(this, &MiningController::IsMining));
    idleToMining_ = _idleMiningState->TransitionsList().back();
    states.Transitions.From(_miningState)
        .To(_idleMiningState)
        .Set(Condition::Get(this, &MiningController::IsNotMining));
    _miningFSM.Initialize();
    miningReady_ = true;
}

void MiningController::Potion(PotionType potionType, float count) {
    currentPotion = potionType;
    counter = count;
}

float MiningController::SwingSpeed(int contacts) const {
    if (contacts == 0) return 1;
    const ToolType tool = _toolController ? _toolController->ToolType : ToolType::None;
    switch (currentPotion) {
        case PotionType::Attack:
            return tool == ToolType::Sword ? counter : 1;
        case PotionType::Mining:
            return tool == ToolType::Axe || tool == ToolType::Pick ? counter : 1;
        default:
            return 1;
    }
}

float MiningController::swingSpeed() const {
    return _miningState ? _miningState->speed() : 0.f;
}

int MiningController::ReadContacts() {
    DamageDetector* detector = _damageDetector.Get();
    const Engine::LifeHandle token = _damageDetector.Token();
    if (token != watched_) {
        if (watchedDetector_ && watched_.Alive()) watchedDetector_->StopMirror(*this);
        watchedDetector_ = nullptr;
        watched_ = {};
        contactsSeen_ = 0;
        if (detector && detector->MirrorContacts(*this, contactsSeen_)) {
            watchedDetector_ = detector;
            watched_ = token;
        }
    }
    return detector ? detector->NumOfContacts() : 0;
}

void MiningController::Update() {
    if (!miningReady_) return;
    // The watched detector tells of every change to its entries, and with none inside it has
    // nothing to drop either: the count is known without reading it.
    const bool knownEmpty = contactsSeen_ == 0 && _damageDetector.Token() == watched_;
    const int contacts = knownEmpty ? 0 : ReadContacts();
    isMining = contacts > 0;
    // Only this controller writes the swing state's speed: an unchanged one is not written again,
    // which spares every idle character a read of that state's memory each frame.
    const float speed = SwingSpeed(contacts);
    if (!speedWritten_ || Engine::Mathf::Bits(speed) != Engine::Mathf::Bits(writtenSpeed_)) {
        _miningState->SpeedIncrement(speed);
        writtenSpeed_ = speed;
        speedWritten_ = true;
    }
    if (idleRests_ && !isMining && restEdits_ == Quillfen::Fsm::State::EditCount()) return;
    idleRests_ = 0;
    // A change of isMining switches the state in this same frame.
    _miningFSM.Update();
    if (!isMining) TryRest();
}

void MiningController::TryRest() {
    // The step from here would be: no ancestors, the one guard (false while nothing is in reach),
    // then the idle state's write, which changes nothing while the animation controller's copy of
    // it stands.
    IdleMiningState* idle = _idleMiningState.get();
    if (_miningFSM.StateCurrent() != idle || idle->GetParent()) return;
    const auto& edges = idle->TransitionsList();
    if (edges.size() != 1 || edges.front() != idleToMining_) return;
    CharacterAnimationController* animation = idle->animationController();
    Engine::Animator* animator = animation ? animation->StandingAttack(false) : nullptr;
    if (!animator) return;
    if (Engine::Animator* old = restWatch_.Get(); old && old != animator) old->UnwatchChanges(&idleRests_);
    restWatch_ = animator;
    animator->WatchChanges(&idleRests_);
    idleRests_ = 1;
    restEdits_ = Quillfen::Fsm::State::EditCount();
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::MiningController, MiningController)
