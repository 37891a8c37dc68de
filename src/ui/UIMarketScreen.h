#pragma once

#include <vector>

#include "ui/ShopButtons.h"
#include "ui/UIScreen.h"

namespace Game::Configs {
struct BalanceConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::Scripts {
class IInventoryController;
}

namespace Game::UI {

// Sells resources in the bundles of the balance tables. A button is usable when the bundle is held
// at the moment the screen opens; it is not judged again until the next opening.
class UIMarketScreen : public UIScreen {
public:
    Infrastructure::IPlayerDataController* _dataController = nullptr;
    Scripts::IInventoryController* _inventory = nullptr;
    const Configs::BalanceConfig* _config = nullptr;
    std::vector<BuyButton> btns;
    Engine::Ref<Engine::Button> closeBtn;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void FillButton(const BuyButton& btn);
    void TryToSell(const Scripts::InteractiveObjects::CraftResource* resource, int cost, int number);
};

}  // namespace Game::UI
