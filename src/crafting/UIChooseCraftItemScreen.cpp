/*
 * Lists a given set of tools in cells and closes either itself alone or together with the category
 * screen. The caller supplies the tools through Fill; Start just wires the two buttons.
 */
#include "crafting/UIChooseCraftItemScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"

namespace Game::UI::Old {

void UIChooseCraftItemScreen::Inject(Engine::Container& container) {
    _categoryScreen =
        Engine::Ref<UIChooseCraftCategoryScreen>(container.Resolve<UIChooseCraftCategoryScreen>());
}

void UIChooseCraftItemScreen::Start() {
    if (Engine::Button* b = backBtn.Get()) b->onClick.AddListener(*this, [this] { CloseScreen(); });
    if (Engine::Button* b = closeAll.Get())
        b->onClick.AddListener(*this, [this] {
            CloseScreen();
            if (auto* category = _categoryScreen.Get()) category->CloseScreen();
        });
}

void UIChooseCraftItemScreen::Fill(const std::vector<const Scripts::Craft::Tool*>& tools) {
    // Clear also drops old click handlers and disables the button, so a cell left over from a
    // longer list keeps no stale action.
    for (const auto& cell : toolsCells)
        if (cell) cell->Clear();
    for (std::size_t i = 0; i < tools.size(); ++i) {
        // With 4 cells and 6 tools, the first 4 are shown, one warning is logged and the rest are
        // skipped.
        if (i >= toolsCells.size()) {
            Engine::Log::Warning("craft item list has more tools than cells");
            break;
        }
        if (auto* cell = toolsCells[i].Get()) cell->Fill(tools[i], OnScreenClose());
    }
}

void UIChooseCraftItemScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("backBtn", backBtn)("toolsCells", toolsCells)("closeAll", closeAll);
}

}  // namespace Game::UI::Old

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::Old::UIChooseCraftItemScreen, UIChooseCraftItemScreen)
