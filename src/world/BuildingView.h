#pragma once

#include <functional>
#include <vector>

#include "data/ToolTuple.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace Engine {
class Image;
class ParticleBurst;
class Text;
class Transform;
}  // namespace Engine
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::Scripts {
class CameraController;
class IInventoryController;
}  // namespace Game::Scripts

namespace Game::Scripts::InteractiveObjects {

// What a site does as the last step of its completion. Scenes author object switches (a zone gate
// takes down the fence that closed its area); code adds listeners at run time.
class BuildingCompleteEvent {
public:
    // Authored: turn `target` on or off.
    struct SetActive {
        Engine::Ref<Engine::GameObject> target;
        bool active = false;
        void VisitFields(Engine::FieldVisitor& v) { v("target", target)("active", active); }
    };

    std::vector<SetActive> setActive;

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // The authored switches first, then the listeners in the order added.
    void Invoke();
    std::size_t ListenerCount() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

// A construction site: shows what is still owed (units of one resource and coins), takes payments
// one step at a time and, when nothing is owed, shows the finished building.
class BuildingView : public Engine::Component {
public:
    BuildingCompleteEvent onComplete;
    // After a payment step that paid anything: the site's data controller saves what is paid so far.
    std::function<void()> onPayment;

    IInventoryController* _inventoryController = nullptr;
    Game::Infrastructure::IPlayerDataController* data = nullptr;

    Craft::ToolTuple price;
    int goldPrice = 0;
    // Its parent object is the price board.
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::Text> foldPriceText;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::GameObject> building;
    bool isDone = false;
    Engine::Ref<Engine::Transform> observeTarget;
    Engine::Ref<Engine::ParticleBurst> onBuildParticleSystem;

    // One payment step: at most one coin and one resource unit, each paid if the player has it.
    void TryAddResource();
    // Refreshes the board and completes the site once nothing is owed.
    void UpdateView();
    // `isImidiatly`: a saved completion restored at load, shown without effect or camera.
    virtual void CompleteBuilding(bool isImidiatly);

    bool IsCameraTarget() const { return isCameraTarget; }
    CameraController* cameraController() const { return _cameraController; }

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

protected:
    CameraController* _cameraController = nullptr;
    bool isCameraTarget = false;
};

}  // namespace Game::Scripts::InteractiveObjects
