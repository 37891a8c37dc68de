#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/Enums.h"

namespace Engine {
class Button;
}
namespace Game::Scripts {
class IInventoryController;
}
namespace Game::Scripts::Craft {
struct Tool;
}

// The row of tool buttons on the gameplay screen: one per tool type the player owns, in a fixed
// type order, each showing the best owned tool of its type. Pressing one puts that tool in hand.
class ToolPanel : public Engine::Component {
public:
    using ToolType = Game::Scripts::Craft::ToolType;

    Game::Scripts::IInventoryController* _inventoryController = nullptr;
    // A tool button; the image on its first child shows the tool.
    Engine::PrefabRef btnPrefab;
    std::vector<ToolType> _types{ToolType::Axe, ToolType::Pick, ToolType::Sword};
    // The buttons that exist now, in the order they were made.
    std::vector<std::pair<ToolType, Engine::Ref<Engine::Button>>> btns;

    // Rebuilds the row when the owned tool types no longer match the buttons, else refreshes icons.
    void UpdateToolButtons();
    // The button of a type, or nullptr.
    Engine::Button* ButtonOf(ToolType type) const;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;

private:
    // The strongest owned tool of the type; ties go to the one owned first.
    const Game::Scripts::Craft::Tool* BestTool(ToolType toolType) const;
    void ClearPanel();
    void CreateToolButton(ToolType toolType);
    void Highlight(Engine::Button* clicked);
};
