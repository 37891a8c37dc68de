#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Collider;
}
namespace Game::UI {
class UIScreen;
}

namespace Game::Scripts::InteractiveObjects {

// Base of the finished buildings that serve whoever stands in their trigger volume: the screen
// buildings, the portal, the healing station and the helpers' building.
class ClassBuilding : public Engine::Component {
protected:
    // The collider belongs to the player (its object carries the player controller).
    static bool IsPlayer(Engine::Collider& coll);
};

// Opens a screen while the player stands inside and closes it when the player leaves. The screen is
// found among the open scenes by its registered type name, so a building works with whatever screen
// of that name the main scene holds; without one it says so once and does nothing.
class ScreenBuilding : public ClassBuilding {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // The screen this building drives, looked up on first use; nullptr when there is none.
    Game::UI::UIScreen* Screen();

protected:
    explicit ScreenBuilding(std::string screenType) : screenType_(std::move(screenType)) {}
    // The building's own screen field.
    virtual Engine::Ref<Game::UI::UIScreen>& ScreenField() = 0;

private:
    std::string screenType_;
    bool warned_ = false;
};

// Opens the armour workbench.
class BuildingForge : public ScreenBuilding {
public:
    BuildingForge() : ScreenBuilding("UIArmorCraftScreen") {}
    Engine::Ref<Game::UI::UIScreen> _armorCraftScreen;

protected:
    Engine::Ref<Game::UI::UIScreen>& ScreenField() override { return _armorCraftScreen; }
};

// Opens the market.
class MarketBuildingView : public ScreenBuilding {
public:
    MarketBuildingView() : ScreenBuilding("UIMarketScreen") {}
    Engine::Ref<Game::UI::UIScreen> _uiMarketScreen;

protected:
    Engine::Ref<Game::UI::UIScreen>& ScreenField() override { return _uiMarketScreen; }
};

// Opens the potion shop.
class SpecialMarketBuildingView : public ScreenBuilding {
public:
    SpecialMarketBuildingView() : ScreenBuilding("UISpecialShopScreen") {}
    Engine::Ref<Game::UI::UIScreen> _specialShopScreen;

protected:
    Engine::Ref<Game::UI::UIScreen>& ScreenField() override { return _specialShopScreen; }
};

// Opens the gold factory's screen (the field keeps the market's name).
class GoldFactoryBuildingView : public ScreenBuilding {
public:
    GoldFactoryBuildingView() : ScreenBuilding("UIGoldFactoryScreen") {}
    Engine::Ref<Game::UI::UIScreen> _uiMarketScreen;

protected:
    Engine::Ref<Game::UI::UIScreen>& ScreenField() override { return _uiMarketScreen; }
};

// The first screen in the open scenes (inactive objects included) whose type is registered as
// `typeName`.
Game::UI::UIScreen* FindScreen(Engine::World& world, std::string_view typeName);

}  // namespace Game::Scripts::InteractiveObjects
