/*
 * Switches one counter cell between hidden and filled. A hidden cell can be filled directly,
 * because filling activates its object again.
 */
#include "ui/UIResourceCell.h"

#include <string>

#include "data/CraftResource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void UIResourceCell::ClearForResourceCell() {
    gameObject().SetActive(false);
}

void UIResourceCell::Fill(const Scripts::InteractiveObjects::CraftResource* item, int number) {
    gameObject().SetActive(true);
    if (Engine::Image* image = icon.Get()) {
        // Without an item the previous sprite stays in place, and the icon is shown all the same.
        if (item) image->SetSprite(item->Icon);
        // The icon has its own active state, so activating the cell alone would not bring back an
        // icon that was switched off.
        image->gameObject().SetActive(true);
    }
    if (Engine::Text* label = numberOfItems.Get()) {
        label->SetText(std::to_string(number));
        label->gameObject().SetActive(true);
    }
}

void UIResourceCell::VisitFields(Engine::FieldVisitor& v) {
    v("numberOfItems", numberOfItems)("icon", icon);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIResourceCell, UIResourceCell)
