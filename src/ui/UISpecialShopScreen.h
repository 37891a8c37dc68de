#pragma once

#include <vector>

#include "engine/events/Subject.h"
#include "game/Enums.h"
#include "ui/ShopButtons.h"
#include "ui/UIScreen.h"

namespace Game::Configs {
struct BalanceConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}

namespace Game::UI {

class UIGamePlayScreen;

// Sells timed potions. A purchase starts the gameplay screen's timer and announces the potion; when
// the timer runs out the potion ends and `None` is announced, once for every purchase made since
// the previous end.
class UISpecialShopScreen : public UIScreen {
public:
    // A potion started (its type) or ended (None).
    Engine::Observable<PotionType>& OnPotionBuy() { return onPotionBuy_; }

    Infrastructure::IPlayerDataController* _dataController = nullptr;
    Engine::Ref<UIGamePlayScreen> _gamePlayScreen;
    const Configs::BalanceConfig* balanceConfig = nullptr;
    std::vector<SellButton> btns;
    Engine::Ref<Engine::Button> closeBtn;

    // The potion in effect.
    PotionType potionType = PotionType::None;
    // The run speed factor the player reads: 2 while a potion is in effect.
    float scale = 1.f;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void FillButton(const SellButton& btn);
    void TryToBuy(const SellButton& resource, int cost);
    void PotionEffect(PotionType potion);

    Engine::Subject<PotionType> onPotionBuy_;
};

}  // namespace Game::UI
