#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "fsm/FSM.h"
#include "fsm/IFsmContainer.h"
#include "game/Enums.h"

namespace Engine {
class NavAgent;
}
namespace Game::Configs {
struct InventoryConfig;
}
namespace Game::Scripts {
class IInventoryController;
}
namespace Game::Scripts::Craft {
class ToolController;
struct Tool;
}  // namespace Game::Scripts::Craft
namespace Game::Scripts::InteractiveObjects {
struct CraftResource;
class ResourcePropsElement;
}  // namespace Game::Scripts::InteractiveObjects

namespace Game::Scripts::Character {

class CharacterAnimationController;
namespace States::HelperStates {
class SearchingState;
class MiningState;
}  // namespace States::HelperStates

// A hired worker: walks the navigation mesh to a living prop of its resource, swings there for ten
// seconds, moves on, and every thirty seconds puts ten units of its resource into the inventory,
// whatever it is doing. Its swings never hurt the props.
class HelperController : public Engine::Component, public Quillfen::Fsm::IFsmContainer {
public:
    static constexpr int numOfResources = 10;
    static constexpr int timeOfMining = 30;
    // Seconds of swinging before the helper looks for another prop.
    static constexpr float miningSeconds = 10;
    // Closer than this to the destination counts as arrived.
    static constexpr float arrivalDistance = 1;

    HelperController();
    ~HelperController() override;

    IInventoryController* _inventoryController = nullptr;
    const Configs::InventoryConfig* _config = nullptr;
    std::vector<Engine::Ref<InteractiveObjects::ResourcePropsElement>> craftProps;
    Engine::Ref<CharacterAnimationController> _animationController;
    Engine::Ref<Engine::NavAgent> agent;
    Engine::Ref<Craft::ToolController> _toolController;
    const InteractiveObjects::CraftResource* targetResource = nullptr;

    // Called by the spawner right after creation, before the helper's own start-up.
    void SetupTarget(const InteractiveObjects::CraftResource* res);
    // Stands the helper at `position` (on the navigation mesh when there is one).
    void PlaceAt(Engine::Vector3 position);

    // Straight-line distance to the agent's destination; infinite while no prop is targeted.
    float DistanceToTarget() const;
    // The tool kind a helper for `res` carries.
    static Craft::ToolType TypeByRes(const InteractiveObjects::CraftResource* res);

    Quillfen::Fsm::FSM* Fsm() const override { return stateMachine.get(); }
    const States::HelperStates::MiningState* miningState() const { return _miningState.get(); }
    // The tool put in the helper's hand by SetupTarget; none when the catalogue has no match.
    const Craft::Tool* tool() const { return tool_; }

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void Update() override;

private:
    void SetupMovement();
    void AddResource();
    bool IsArrived() const { return DistanceToTarget() < arrivalDistance; }
    bool IsDoneMining() const;

    std::unique_ptr<Quillfen::Fsm::FSM> stateMachine;
    std::shared_ptr<States::HelperStates::SearchingState> _searchingState;
    std::shared_ptr<States::HelperStates::MiningState> _miningState;
    float frameTime_ = 0;
    const Craft::Tool* tool_ = nullptr;
};

}  // namespace Game::Scripts::Character
