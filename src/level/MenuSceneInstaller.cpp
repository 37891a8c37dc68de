/*
 * Fills the main scene's container with the services and screens shared by the whole game.
 * InstallBindings binds the data, inventory, event and scene services, then the screens through
 * InstallUI, then analytics, and ends with settings, the pause screens and sound. Keep that end in
 * place when adding bindings, because the sound controller listens to what is bound before it.
 * Start only sets the frame rate.
 */
#include "level/MenuSceneInstaller.h"

#include <memory>

#include "data/InventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "game/LevelEvents.h"
#include "helpers/UIHelpersShopScreen.h"
#include "level/AnalyticksController.h"
#include "level/SceneController.h"
#include "level/SoundController.h"
#include "crafting/UIArmorCraftScreen.h"
#include "crafting/UICraftScreen.h"
#include "crafting/UIToolCraftScreen.h"
#include "ui/GameSettings.h"
#include "ui/ToolPanel.h"
#include "ui/TutorialScreen.h"
#include "ui/UIGamePlayScreen.h"
#include "ui/UIGoldFactoryScreen.h"
#include "ui/UIHUD.h"
#include "ui/UIMarketScreen.h"
#include "ui/UIMenuScreen.h"
#include "ui/UIPauseScreen.h"
#include "ui/UISettingsScreen.h"
#include "ui/UISpecialShopScreen.h"

namespace Harrowmede::Infrastructure::Installers {

void MenuSceneInstaller::InstallBindings(Engine::Container& container) {
    using namespace Game::Infrastructure;
    // Bound by interface, so users resolve IPlayerDataController and do not depend on the class
    // behind it.
    container.BindInterfacesTo<PlayerDataController, IPlayerDataController>();
    container.BindInterfacesTo<Game::Scripts::InventoryController, Game::Scripts::IInventoryController>();
    // One hub is handed over for all to share: senders and listeners meet only if they resolve the
    // same instance.
    container.BindInstance(std::make_unique<LevelEvents>());
    // The scene passed here becomes the scene controller's main scene, the one it never unloads,
    // so this installer has to sit in the persistent scene.
    container.BindInterfacesTo<SceneController, ISceneController>(world(), scene());
    // The on-screen joystick is a device service the app binds for the whole game; nothing to find here.
    InstallUI(container);
    // The scene controller resolves this interface and calls LevelStart on it after each level
    // request.
    container.BindInterfacesTo<Game::Scripts::AnalyticksController, Game::Scripts::IAnalyticks>();
    InstallPauseAndSettings(container);
}

// Settings and sound are bound under their own class, which is why the type is given twice.
void MenuSceneInstaller::InstallPauseAndSettings(Engine::Container& container) {
    // The player's settings reach the device services as soon as the store is read.
    container.BindInterfacesTo<Game::UI::GameSettings, Game::UI::GameSettings>(world());
    container.BindFromScene<Game::UI::UIPauseScreen>(scene());
    container.BindFromScene<Game::UI::UISettingsScreen>(scene());
    // Last: it listens to the screens and services bound above.
    container.BindInterfacesTo<Game::Infrastructure::SoundController, Game::Infrastructure::SoundController>(
        world());
}

// The level installer looks for an optional object before it calls BindFromScene; here there is no
// such check, so those screens are expected to be in the main scene.
void MenuSceneInstaller::InstallUI(Engine::Container& container) {
    using namespace Game::UI;
    container.BindFromScene<UIMenuScreen>(scene());
    container.BindAllFromScene<UIGamePlayScreen>(scene());
    container.BindFromScene<UIToolCraftScreen>(scene());
    container.BindFromScene<UIArmorCraftScreen>(scene());
    container.BindFromScene<UIHelpersShopScreen>(scene());
    container.BindFromScene<UIHUD>(scene());
    container.BindAllFromScene<UISpecialShopScreen>(scene());
    container.BindFromScene<UIMarketScreen>(scene());
    container.BindFromScene<UIGoldFactoryScreen>(scene());
    container.BindAllFromScene<ToolPanel>(scene());
    container.BindAllFromScene<TutorialScreen>(scene());
    // The older craft screens stay reachable from their list cells.
    container.BindFromScene<Old::UIChooseCraftCategoryScreen>(scene());
    container.BindFromScene<Old::UIChooseCraftItemScreen>(scene());
    container.BindFromScene<Old::UICraftScreen>(scene());
}

// The target is set on the world, not on one scene, so it holds for the level scenes too.
void MenuSceneInstaller::Start() {
    world().SetTargetFrameRate(60);
}

}  // namespace Harrowmede::Infrastructure::Installers

BLOCKSTEAD_COMPONENT_NAMED(Harrowmede::Infrastructure::Installers::MenuSceneInstaller, MenuSceneInstaller)
