/*
 * The player's entry into and exit from a trigger open and close a screen found by type name
 * across the world's scenes. Both handlers drop colliders without a player controller, then ask
 * Screen(), which keeps what FindScreen returns in the reference the derived class supplies. A
 * reference that is already set is used without a search.
 */
#include "world/ClassBuilding.h"

#include "characters/PlayerController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "ui/UIScreen.h"

namespace Game::Scripts::InteractiveObjects {

bool ClassBuilding::IsPlayer(Engine::Collider& coll) {
    return coll.gameObject().GetComponent<Character::PlayerController>() != nullptr;
}

Game::UI::UIScreen* FindScreen(Engine::World& world, std::string_view typeName) {
    // Scenes are searched in index order, so of two matching screens the one in the lower-numbered
    // scene wins.
    for (int i = 0; i < world.sceneCount(); ++i) {
        Engine::Scene* scene = world.GetSceneAt(i);
        if (!scene) continue;
        for (Game::UI::UIScreen* s : scene->FindObjectsOfType<Game::UI::UIScreen>(true))
            if (s->TypeName() == typeName) return s;
    }
    return nullptr;
}

Game::UI::UIScreen* ScreenBuilding::Screen() {
    Engine::Ref<Game::UI::UIScreen>& field = ScreenField();
    // A failed search leaves the field empty, so the next entry or exit searches again and can
    // still find a screen added later; warned_ only silences the repeated message.
    if (!field) field = Engine::Ref<Game::UI::UIScreen>(FindScreen(world(), screenType_));
    if (!field && !warned_) {
        warned_ = true;
        Engine::Log::Warning("Building \"" + gameObject().Path() + "\" finds no " + screenType_ + " to open");
    }
    return field.Get();
}

void ScreenBuilding::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (Game::UI::UIScreen* s = Screen()) s->OpenScreen();
}

void ScreenBuilding::OnTriggerExit(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (Game::UI::UIScreen* s = Screen()) s->CloseScreen();
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::BuildingForge, BuildingForge)
BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::MarketBuildingView, MarketBuildingView)
BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::SpecialMarketBuildingView,
                           SpecialMarketBuildingView)
BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::GoldFactoryBuildingView,
                           GoldFactoryBuildingView)
