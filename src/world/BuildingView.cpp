#include "world/BuildingView.h"

#include <string>

#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/CameraController.h"

namespace Game::Scripts::InteractiveObjects {

void BuildingCompleteEvent::Invoke() {
    for (SetActive& s : setActive)
        if (Engine::GameObject* o = s.target.Get()) o->SetActive(s.active);
    // By index: a listener may add another, which then runs too.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        std::function<void()> listener = listeners_[i];
        listener();
    }
}

void BuildingView::VisitFields(Engine::FieldVisitor& v) {
    v("onComplete", onComplete.setActive)("price", price)("goldPrice", goldPrice)("priceText", priceText);
    v("foldPriceText", foldPriceText)("icon", icon)("building", building)("isDone", isDone);
    v("isCameraTarget", isCameraTarget)("observeTarget", observeTarget)("onBuildParticleSystem",
                                                                        onBuildParticleSystem);
}

void BuildingView::Inject(Engine::Container& container) {
    _cameraController = container.Resolve<CameraController>();
    _inventoryController = container.Resolve<IInventoryController>();
    data = container.Resolve<Game::Infrastructure::IPlayerDataController>();
}

void BuildingView::Start() {
    UpdateView();
}

void BuildingView::TryAddResource() {
    if (isDone) return;
    bool paid = false;
    if (goldPrice > 0 && data && data->TryIncrementMoney(-1)) {
        goldPrice -= 1;
        paid = true;
    }
    if (price.number > 0 && _inventoryController && _inventoryController->TryToRemoveItem(price.resource)) {
        price.number -= 1;
        paid = true;
    }
    // Saved in the same tick as the coin and the unit leave the player, so no restart loses them.
    if (paid && onPayment) onPayment();
    UpdateView();
}

void BuildingView::UpdateView() {
    if (Engine::Text* t = priceText.Get()) t->SetText(std::to_string(price.number));
    if (Engine::Image* i = icon.Get()) i->SetSprite(price.resource ? price.resource->Icon : std::string());
    if (Engine::Text* t = foldPriceText.Get()) {
        t->SetText(std::to_string(goldPrice));
        // A board shows its coin line only while coins are owed.
        t->gameObject().SetActive(goldPrice > 0);
    }
    // A finished site never completes a second time: a restored one keeps its authored price and is
    // refreshed again by its own start-up.
    if (price.number <= 0 && goldPrice <= 0 && !isDone) CompleteBuilding(false);
}

void BuildingView::CompleteBuilding(bool isImidiatly) {
    if (Engine::GameObject* b = building.Get()) b->SetActive(true);
    isDone = true;
    if (Engine::Text* t = priceText.Get())
        if (Engine::Transform* board = t->transform().parent()) board->gameObject().SetActive(false);
    if (Engine::Collider* c = GetComponent<Engine::Collider>()) c->SetEnabled(false);
    if (!isImidiatly) {
        if (Engine::ParticleBurst* p = onBuildParticleSystem.Get()) p->Play();
        if (isCameraTarget && _cameraController) _cameraController->OnCameraLook().OnNext(&transform());
        if (Engine::Transform* o = observeTarget.Get(); o && _cameraController)
            _cameraController->OnCameraObserve().OnNext(o);
    }
    onComplete.Invoke();
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::BuildingView, BuildingView)
