#pragma once

#include <string>

#include "characters/ToolController.h"
#include "crafting/UIWorkbenchScreen.h"
#include "ui/IToolCraftScreen.h"

namespace Game::UI {

using ToolCell = PieceCell<Scripts::Craft::Tool>;

// The tool workbench: drag a tool template onto the workbench to choose the type, then a resource
// to choose the material; the tool of that type priced in that resource is the recipe, and the
// craft button buys it. A preview character holds the current tool.
class UIToolCraftScreen : public UIWorkbenchScreen<Scripts::Craft::Tool>, public IToolCraftScreen {
public:
    UIToolCraftScreen() : UIWorkbenchScreen("tool workbench") {}

    UIScreen& Screen() override { return *this; }

    Engine::Ref<Scripts::Craft::ToolController> _toolController;
    // Kept across closing and reopening: a resource dropped before any tool on a later opening is
    // judged against the type placed last.
    Scripts::Craft::ToolType targetTool = Scripts::Craft::ToolType::None;

    void Start() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Component* Preview() const override { return _toolController.Get(); }
    void DressPreview() override;
    const Scripts::Craft::Tool* GetNeededTool(const std::string& name) const override;
    void ClearFields() override;
    void ClearCells();
    void DisableNotUsableCells();
    void OnToolPlaced(Scripts::Craft::ToolType type);
};

}  // namespace Game::UI
