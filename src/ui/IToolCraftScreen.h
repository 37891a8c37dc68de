#pragma once

namespace Game::UI {

class UIScreen;

// The tool workbench as the rest of the game reaches it: the HUD's inventory button opens it and
// waits for it to close. The workbench screen implements this, so the HUD needs nothing of the
// crafting code beyond the screen base.
class IToolCraftScreen {
public:
    virtual ~IToolCraftScreen() = default;
    virtual UIScreen& Screen() = 0;
};

}  // namespace Game::UI
