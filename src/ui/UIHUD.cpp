/*
 * Mirrors player data and inventory in the overlay and controls the way into the workbench. Inject
 * finds the services; Start then subscribes to their changes and also draws the current state
 * once, since the subscriptions alone would leave the overlay blank until something changed. Item
 * changes refresh both cells and badge, weapon changes only the badge, and money changes restart
 * the coin count. The inventory button and the workbench's close event take turns hiding and
 * showing that button.
 */
#include "ui/UIHUD.h"

#include <string>

#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "data/InventoryConfig.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/IToolCraftScreen.h"
#include "ui/UIResourceCell.h"

namespace Game::UI {

namespace {
constexpr float kCoinCountSeconds = 1.f;
}  // namespace

void UIHUD::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("cointText", cointText)("inventoryBtn", inventoryBtn)("indicator", indicator);
    v("indicatorValue", indicatorValue)("cells", cells);
}

void UIHUD::Inject(Engine::Container& container) {
    _data = container.Resolve<Infrastructure::IPlayerDataController>();
    _inventoryController = container.Resolve<Scripts::IInventoryController>();
    _config = container.Resolve<const Configs::InventoryConfig>();
    if (IToolCraftScreen* workbench = container.Resolve<IToolCraftScreen>())
        _toolCraftScreen = &workbench->Screen();
}

void UIHUD::Start() {
    // Must precede the close subscription at the end of Start, which is made only if a workbench
    // is known by then. Inactive screens are searched too, as a closed workbench may be one.
    if (!_toolCraftScreen) {
        // Not bound: the workbench is still a screen of this scene, found by what it implements.
        for (UIScreen* screen : scene().FindObjectsOfType<UIScreen>(true))
            if (auto* workbench = dynamic_cast<IToolCraftScreen*>(screen)) {
                _toolCraftScreen = &workbench->Screen();
                break;
            }
    }
    if (_config && cells.size() > _config->craftResources.size())
        Engine::Log::Warning("HUD " + gameObject().Path() + " has " + std::to_string(cells.size()) +
                             " resource cells for " + std::to_string(_config->craftResources.size()) +
                             " resource kinds; the extra cells stay hidden");

    if (_data) _data->OnMoneyUpdate().Subscribe([this] { RunCoinCount(); }).AddTo(*this);
    if (_inventoryController) {
        _inventoryController->OnItemsChange()
            .Subscribe([this](const Scripts::ItemCounts& items) {
                FillCells(items);
                RefreshIndicator();
            })
            .AddTo(*this);
        _inventoryController->OnWeaponChange().Subscribe([this] { RefreshIndicator(); }).AddTo(*this);
        // Takes the items already held; the subscription above reports later changes.
        FillCells(_inventoryController->Items());
    }
    RefreshIndicator();
    // The display starts at 0, so a player with 250 coins sees them counted up from 0 to 250 over
    // one second.
    RunCoinCount();

    if (Engine::Button* button = inventoryBtn.Get()) {
        button->onClick.AddListener(*this, [this] {
            if (UIScreen* workbench = _toolCraftScreen.Get()) workbench->OpenScreen();
            // Hidden until the workbench has finished closing, so it cannot be pressed twice.
            if (Engine::Button* b = inventoryBtn.Get()) b->gameObject().SetActive(false);
        });
    }
    if (UIScreen* workbench = _toolCraftScreen.Get()) {
        workbench->OnScreenClose()
            .Subscribe([this] {
                if (Engine::Button* b = inventoryBtn.Get()) b->gameObject().SetActive(true);
            })
            .AddTo(*this);
    }
}

void UIHUD::FillCells(const Scripts::ItemCounts& items) {
    // Without a catalogue this is 0, so the loop clears every cell and fills none.
    const std::size_t kinds = _config ? _config->craftResources.size() : 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        UIResourceCell* cell = cells[i].Get();
        if (!cell) continue;
        // Clearing comes before any test, so a resource that has run out leaves an empty cell and
        // not its last count.
        cell->ClearForResourceCell();
        // A cell beyond the catalogue stands for nothing (a scene fault, warned about at start-up).
        if (i >= kinds) continue;
        const auto* resource = _config->craftResources[i];
        if (items.Contains(resource)) cell->Fill(resource, items.CountOf(resource));
    }
}

// With 5 tools available by IsToolAvailable and 2 owned the badge reads 3; with 2 and 2 it is
// hidden. Both the inventory and the catalogue are needed, and without either the badge stays as
// it was.
void UIHUD::RefreshIndicator() {
    if (!_inventoryController || !_config) return;
    int craftable = 0;
    for (const auto* tool : _config->tools)
        if (_inventoryController->IsToolAvailable(tool)) ++craftable;
    const int owned = static_cast<int>(_inventoryController->AvailableTools().size());
    // The badge shows how many more could be made than are owned, not how many could be made.
    const bool show = craftable > owned;
    // The label is written only when the badge will show, so a hidden badge keeps its old text.
    if (show)
        if (Engine::Text* label = indicatorValue.Get()) label->SetText(std::to_string(craftable - owned));
    if (Engine::GameObject* badge = indicator.Get()) badge->SetActive(show);
}

// The running tween is killed first, or two would write `_moneyValue` at once. If a count from 0
// to 100 has reached 40 when the total becomes 150, the new tween runs from 40 to 150 and again
// takes a full second.
void UIHUD::RunCoinCount() {
    // A new total continues from what is on display, not from the old total.
    coinViewTween.Kill(false);
    const float target = _data ? static_cast<float>(_data->Money()) : 0.f;
    coinViewTween = world().Tweens().To<float>(
        static_cast<const Engine::Component*>(this), [this] { return static_cast<float>(_moneyValue); },
        [this](float v) {
            // Truncation keeps the display to whole coins: 40.9 is shown as 40. The stored number
            // is also what the next tween starts from.
            _moneyValue = static_cast<int>(v);
            if (Engine::Text* label = cointText.Get()) label->SetText(std::to_string(_moneyValue));
        },
        target, kCoinCountSeconds);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIHUD, UIHUD)
