#pragma once

#include <vector>

#include "ui/ShopButtons.h"
#include "ui/UIScreen.h"

namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::Scripts {
class IInventoryController;
}

namespace Game::UI {

// Sells single resource units at the prices set on its buttons. Its buttons are never disabled: a
// click without the unit does nothing.
class UIGoldFactoryScreen : public UIScreen {
public:
    Infrastructure::IPlayerDataController* _dataController = nullptr;
    Scripts::IInventoryController* _inventory = nullptr;
    std::vector<BuyButton> btns;
    Engine::Ref<Engine::Button> closeBtn;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void FillButton(const BuyButton& btn);
    void TryToSell(const Scripts::InteractiveObjects::CraftResource* resource, int cost);
};

}  // namespace Game::UI
