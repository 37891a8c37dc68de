/*
 * Runs a hired helper as a two-state machine, searching for a prop and then mining, beside a
 * repeating timer that pays its resource into the inventory. SetupTarget has to run before Start,
 * because Start hands targetResource to the searching state. Update records the frame time and
 * steps the machine, whose transitions ask IsArrived and IsDoneMining when to switch.
 */
#include "helpers/HelperController.h"

#include "characters/CharacterAnimationController.h"
#include "characters/ToolController.h"
#include "conditions/Condition.h"
#include "data/CraftResource.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "data/Tool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/navigation/NavAgent.h"
#include "helpers/states/MiningState.h"
#include "helpers/states/SearchingState.h"
#include "world/ResourcePropsElement.h"

namespace Game::Scripts::Character {

using Craft::ToolType;
using InteractiveObjects::CraftResource;
using InteractiveObjects::ResourcePropsElement;
using Quillfen::Conditions::Condition;
using States::HelperStates::MiningState;
using States::HelperStates::SearchingState;

// The helper holds its tool smaller than the player does.
constexpr float kToolScale = 0.65f;

HelperController::HelperController() = default;
HelperController::~HelperController() = default;

void HelperController::VisitFields(Engine::FieldVisitor& v) {
    v("_animationController", _animationController)("agent", agent)("_toolController", _toolController);
}

void HelperController::Inject(Engine::Container& container) {
    _inventoryController = container.Resolve<IInventoryController>();
    _config = container.Resolve<const Configs::InventoryConfig>();
    // Cleared first so that a repeated injection does not list props twice. The list is a
    // snapshot: a prop registered later is not added to it.
    craftProps.clear();
    for (ResourcePropsElement* prop : container.ResolveAll<ResourcePropsElement>())
        craftProps.emplace_back(prop);
    // A reference already set on the component wins; the lookups here only fill the gaps.
    if (!_animationController)
        _animationController = gameObject().GetComponentInChildren<CharacterAnimationController>(true);
    if (!agent) agent = gameObject().GetComponent<Engine::NavAgent>();
    if (!_toolController) _toolController = gameObject().GetComponentInChildren<Craft::ToolController>(true);
}

// Only the exact name "Wood" gives an axe; any other resource, and null, gives a pick.
ToolType HelperController::TypeByRes(const CraftResource* res) {
    return res && res->name == "Wood" ? ToolType::Axe : ToolType::Pick;
}

void HelperController::SetupTarget(const CraftResource* res) {
    targetResource = res;
    const Craft::Tool* tool = nullptr;
    if (_config && res) {
        const ToolType type = TypeByRes(res);
        // Takes the first tool in catalogue order that matches both ways: for "Wood", an axe whose
        // price is in Wood. Resources are compared by name, not by pointer, and tools without a
        // price resource are passed over.
        for (const Craft::Tool* candidate : _config->tools) {
            if (candidate->price.resource && candidate->price.resource->name == res->name &&
                candidate->toolType == type) {
                tool = candidate;
                break;
            }
        }
    }
    // Without a matching tool the helper still works, empty-handed.
    if (!tool) Engine::Log::Info("Helper: no tool is paid in " + (res ? res->name : std::string("nothing")));
    // Null is stored and handed on as well, so a repeated call without a match does not leave the
    // earlier tool in place.
    tool_ = tool;
    if (Craft::ToolController* hand = _toolController.Get()) hand->SetTool(tool, kToolScale);
}

void HelperController::PlaceAt(Engine::Vector3 position) {
    Engine::NavAgent* navAgent = agent.Get();
    // When there is no agent, or Warp returns false, the transform is set directly, so the helper
    // still ends up at the position.
    if (navAgent && navAgent->Warp(position)) return;
    transform().SetPosition(position);
}

void HelperController::Start() {
    SetupMovement();
    // The delay and the interval are both timeOfMining, so the first payout comes after 30
    // seconds, not at once.
    InvokeRepeating(static_cast<float>(timeOfMining), static_cast<float>(timeOfMining),
                    [this] { AddResource(); });
}

void HelperController::SetupMovement() {
    _searchingState = std::make_shared<SearchingState>(agent, craftProps, targetResource,
                                                       _animationController, world().random());
    _miningState = std::make_shared<MiningState>(_animationController, frameTime_);

    stateMachine = std::make_unique<Quillfen::Fsm::FSM>();
    auto& states = stateMachine->StatesCollection;
    states.Add(_searchingState).Add(_miningState).SetStartState(_searchingState.get());
    // The two transitions form a loop: arriving starts the mining, and finishing it starts the
    // next search.
    states.Transitions.From(_searchingState)
        .To(_miningState)
        .Set(Condition::Get(this, &HelperController::IsArrived));
    states.Transitions.From(_miningState)
        .To(_searchingState)
        .Set(Condition::Get(this, &HelperController::IsDoneMining));
    // Comes last, when the states, the start state and both transitions are in place.
    stateMachine->Initialize();
}

// The comparison is strict: at exactly 10 seconds the helper still mines, at 10.1 it is done.
bool HelperController::IsDoneMining() const {
    return _miningState && _miningState->outTimer > miningSeconds;
}

void HelperController::AddResource() {
    if (!_inventoryController || !targetResource) return;
    for (int i = 0; i < numOfResources; ++i) _inventoryController->AddItem(targetResource);
}

float HelperController::DistanceToTarget() const {
    const Engine::NavAgent* navAgent = agent.Get();
    // Infinity keeps IsArrived false. Without the target check, an old destination close by would
    // count as an arrival and start the mining with no prop chosen.
    if (!navAgent || !_searchingState || !_searchingState->hasTarget())
        return std::numeric_limits<float>::infinity();
    return Engine::Vector3::Distance(transform().position(), navAgent->destination());
}

void HelperController::Update() {
    if (!stateMachine) return;
    // Set before the machine runs, so that code reading frameTime_ during the step gets this
    // frame's time and not the previous one's.
    frameTime_ = world().deltaTime();
    stateMachine->Update();
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::HelperController, HelperController)
