#pragma once

#include <vector>

#include "data/ItemCounts.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"
#include "ui/UIScreen.h"

namespace Engine {
class Button;
class GameObject;
class Text;
}  // namespace Engine
namespace Game::Configs {
struct InventoryConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::Scripts {
class IInventoryController;
}

namespace Game::UI {

class UIResourceCell;

// The always-visible overlay: the coin count (counted toward each new total), one counter per
// resource kind of the catalogue, and the inventory button that opens the tool workbench, with a
// badge saying how many more tools could be crafted now than are owned. The scene shows it from the
// start; nothing opens or closes it.
class UIHUD : public UIScreen {
public:
    Infrastructure::IPlayerDataController* _data = nullptr;
    // The tool workbench; only its screen base is used.
    Engine::Ref<UIScreen> _toolCraftScreen;
    Scripts::IInventoryController* _inventoryController = nullptr;
    const Configs::InventoryConfig* _config = nullptr;

    Engine::Ref<Engine::Text> cointText;
    Engine::Ref<Engine::Button> inventoryBtn;
    Engine::Ref<Engine::GameObject> indicator;
    Engine::Ref<Engine::Text> indicatorValue;
    // Cell i stands for the catalogue's resource kind i.
    std::vector<Engine::Ref<UIResourceCell>> cells;

    // The coin value on display.
    int _moneyValue = 0;
    Engine::TweenHandle coinViewTween;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void FillCells(const Scripts::ItemCounts& items);
    void RefreshIndicator();
    void RunCoinCount();
};

}  // namespace Game::UI
