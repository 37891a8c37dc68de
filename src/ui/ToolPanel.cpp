/*
 * Keeps a row of buttons in step with the tools in the inventory and puts the matching tool in
 * hand on a click. UpdateToolButtons compares the owned types with `btns`, then either swaps icons
 * in place or clears and remakes the row. Nothing here calls it on its own: the owner of the panel
 * must do so after the inventory changes, and Inject has to come first or it returns at once.
 */
#include "ui/ToolPanel.h"

#include <algorithm>

#include "data/IInventoryController.h"
#include "data/Tool.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using Game::Scripts::Craft::Tool;

namespace {
constexpr Engine::Color kIdle{0.5f, 0.5f, 0.5f, 1.f};
constexpr Engine::Color kChosen{1.f, 1.f, 1.f, 1.f};

// The tool picture sits on child 0, apart from the button's own image, which Highlight tints. Null
// when there is no child or it carries no image.
Engine::Image* IconOf(Engine::Button& button) {
    Engine::Transform& t = button.transform();
    return t.childCount() > 0 ? t.GetChild(0).gameObject().GetComponent<Engine::Image>() : nullptr;
}
}  // namespace

void ToolPanel::VisitFields(Engine::FieldVisitor& v) {
    v("btnPrefab", btnPrefab);
}

void ToolPanel::Inject(Engine::Container& container) {
    _inventoryController = container.Resolve<Game::Scripts::IInventoryController>();
}

// The comparison is strict, so with damages 5, 7 and 7 the second tool is returned and the third
// does not replace it.
const Tool* ToolPanel::BestTool(ToolType toolType) const {
    const Tool* best = nullptr;
    if (!_inventoryController) return best;
    for (const Tool* tool : _inventoryController->AvailableTools())
        if (tool && tool->toolType == toolType && (!best || tool->damage > best->damage)) best = tool;
    return best;
}

Engine::Button* ToolPanel::ButtonOf(ToolType type) const {
    for (const auto& [t, button] : btns)
        if (t == type) return button.Get();
    return nullptr;
}

void ToolPanel::UpdateToolButtons() {
    if (!_inventoryController) return;
    std::vector<ToolType> owned;
    for (const Tool* tool : _inventoryController->AvailableTools())
        if (tool && std::find(owned.begin(), owned.end(), tool->toolType) == owned.end())
            owned.push_back(tool->toolType);

    // Same count of types is not enough on its own: a button whose type is no longer owned (the tool
    // list replaced without an announcement) would have no tool to show, so that rebuilds too.
    bool sameTypes = !btns.empty() && owned.size() == btns.size();
    // With Axe and Pick owned but buttons for Axe and Sword, both counts are 2, yet Sword is not
    // found and the row is remade.
    for (const auto& [t, button] : btns)
        if (!button || std::find(owned.begin(), owned.end(), t) == owned.end()) sameTypes = false;
    if (sameTypes) {
        // BestTool cannot return null here: ButtonOf passes over types without a button, and the
        // check above found every button's type among the owned ones.
        for (ToolType t : _types)
            if (Engine::Button* button = ButtonOf(t))
                if (Engine::Image* icon = IconOf(*button)) icon->SetSprite(BestTool(t)->icon);
        return;
    }
    ClearPanel();
    // Walking `_types` fixes the row's order: owning a Sword first and an Axe second still gives
    // Axe, then Sword.
    for (ToolType t : _types)
        if (std::find(owned.begin(), owned.end(), t) != owned.end()) CreateToolButton(t);
}

void ToolPanel::ClearPanel() {
    Engine::Transform& panel = transform();
    for (int i = 0; i < panel.childCount(); ++i) world().Destroy(panel.GetChild(i).gameObject());
    btns.clear();
}

void ToolPanel::CreateToolButton(ToolType toolType) {
    Engine::GameObject* copy = Engine::Instantiate(world(), btnPrefab, &transform());
    Engine::Button* button = copy ? copy->GetComponent<Engine::Button>() : nullptr;
    if (!button) return;
    // Named by its type, so a script's tap can say which one.
    static constexpr const char* kNames[] = {"Axe", "Sword", "Pick"};
    const auto index = static_cast<std::size_t>(toolType);
    // Indexed by the enum's numeric value, so the names follow that order and not the row's; a
    // value past the array keeps the copy's own name.
    if (index < std::size(kNames)) copy->SetName(kNames[index]);
    if (Engine::Image* icon = IconOf(*button)) icon->SetSprite(BestTool(toolType)->icon);
    // BestTool gives null without an inventory, so its check also guards the SetCurrentTool call.
    button->onClick.AddListener(*this, [this, toolType, ref = Engine::Ref<Engine::Button>(button)] {
        // The best tool at the moment of the click, not the one the button was made for.
        if (const Tool* best = BestTool(toolType)) _inventoryController->SetCurrentTool(best);
        Highlight(ref.Get());
    });
    btns.emplace_back(toolType, button);
}

void ToolPanel::Highlight(Engine::Button* clicked) {
    for (const auto& [t, button] : btns)
        if (Engine::Button* b = button.Get())
            if (Engine::Image* image = b->GetComponent<Engine::Image>()) image->SetColor(kIdle);
    // Has to follow the loop, which greys the clicked button along with the rest.
    if (clicked)
        if (Engine::Image* image = clicked->GetComponent<Engine::Image>()) image->SetColor(kChosen);
}

BLOCKSTEAD_COMPONENT(ToolPanel)
