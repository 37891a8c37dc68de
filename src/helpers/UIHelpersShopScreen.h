#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "ui/UIScreen.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine
namespace Harrowmede::Infrastructure {
class LevelEvents;
}
namespace Game::Configs {
struct BalanceConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::Scripts::InteractiveObjects {
struct CraftResource;
}

namespace Game::UI {

// One offer of the hiring screen.
struct HelperSellButton {
    const Scripts::InteractiveObjects::CraftResource* resource = nullptr;
    Engine::Ref<Engine::Button> btn;
    // Kept for the authored data; the price comes from the balance tables.
    int cost = 0;
    Engine::Ref<Engine::Image> sellItemIcon;
    Engine::Ref<Engine::Text> sellItemName;
    Engine::Ref<Engine::Text> sellItemPrice;

    void VisitFields(Engine::FieldVisitor& v);
};

// The helpers' shop: one offer per resource, each priced by how many helpers of that resource are
// already hired. Offer 0 is always there; offer k opens with the k-th zone of the level.
class UIHelpersShopScreen : public UIScreen {
public:
    // Offers beyond the first belong to the zones: zone values start right after this.
    static constexpr int kFirstZoneValue = 10;

    Infrastructure::IPlayerDataController* _dataController = nullptr;
    const Configs::BalanceConfig* balanceConfig = nullptr;
    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    std::vector<HelperSellButton> btns;
    Engine::Ref<Engine::Button> closeBtn;
    // The hired helpers as last announced.
    std::vector<std::string> data;

    // A helper for this resource was paid for.
    Engine::Observable<const Scripts::InteractiveObjects::CraftResource*>& OnHelperBuy() {
        return onHelperBuy_;
    }
    // The current list of hired helpers; refills the offers.
    Engine::Subject<std::vector<std::string>> OnHelpersInformationUpdate;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void ClearBtns();
    void FillButton(HelperSellButton& btn);
    void TryToBuy(const HelperSellButton& btn, int cost);

    Engine::Subject<const Scripts::InteractiveObjects::CraftResource*> onHelperBuy_;
};

}  // namespace Game::UI
