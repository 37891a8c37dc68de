/*
 * Shows tools and armour in groups of cells and refreshes them whenever the screen opens.
 * FillCategories runs the same template over both kinds of group, passing the screen's close event
 * so that marks for changed items vanish on closing. Start also fills once right away, besides
 * subscribing to later openings.
 */
#include "crafting/UIChooseCraftCategoryScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Game::UI::Old {

namespace {

template <class Group>
void FillGroup(const Group& group, Engine::Observable<Engine::Unit>& onClose) {
    // Hiding the cells first keeps surplus ones out of sight: with 5 cells and 3 items, cells 3
    // and 4 stay hidden.
    for (const auto& cell : group.Cells)
        if (cell) cell->ClearForResourceCell();
    for (std::size_t i = 0; i < group.tools.size(); ++i) {
        if (i >= group.Cells.size()) {
            Engine::Log::Warning("craft category has more items than cells");
            break;
        }
        if (auto* cell = group.Cells[i].Get()) {
            cell->Fill(group.tools[i], onClose);
            // Has to follow Fill, which may show the price that an owned item must hide.
            cell->SetDoneStatus(group.tools[i]);
        }
    }
}

}  // namespace

Engine::RectTransform* UIChooseCraftCategoryScreen::GetFirstToolBtn(int index) const {
    // The negative test comes first because the cast would turn -1 into a huge value.
    if (index < 0 || static_cast<std::size_t>(index) >= toolsCategories.size()) return nullptr;
    const auto& cells = toolsCategories[static_cast<std::size_t>(index)].Cells;
    if (cells.empty() || !cells.front()) return nullptr;
    return cells.front()->GetComponent<Engine::RectTransform>();
}

void UIChooseCraftCategoryScreen::Start() {
    if (Engine::Button* b = closeButton.Get()) b->onClick.AddListener(*this, [this] { CloseScreen(); });
    OnScreenOpen().Subscribe([this] { FillCategories(); }).AddTo(*this);
    FillCategories();
}

void UIChooseCraftCategoryScreen::FillCategories() {
    for (const auto& group : toolsCategories) FillGroup(group, OnScreenClose());
    for (const auto& group : armorCategories) FillGroup(group, OnScreenClose());
}

void UIChooseCraftCategoryScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("closeButton", closeButton)("toolsCategories", toolsCategories)("armorCategories", armorCategories);
}

}  // namespace Game::UI::Old

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::Old::UIChooseCraftCategoryScreen, UIChooseCraftCategoryScreen)
