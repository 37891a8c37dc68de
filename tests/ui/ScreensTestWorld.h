#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "data/BalanceConfig.h"
#include "data/InventoryConfig.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelEvents.h"
#include "support/GameTestWorld.h"

namespace ScreensTest {

// The shipped screen templates on a phone-sized canvas, wired to a real inventory and coin store
// over memory, the shipped catalogue and a level hub of their own.
class ScreensTestWorld {
public:
    // Before the world, which still reaches it while it is torn down.
    Harrowmede::Infrastructure::LevelEvents events;
    GameTest::GameTestWorld game;
    Engine::GameObject& canvas = MakeCanvas();

    ScreensTestWorld() {
        Engine::Container& project = game.world.ProjectContainer();
        project.BindInstance<Game::Infrastructure::IPlayerDataController>(game.data);
        project.BindInstance<const Game::Configs::InventoryConfig>(GameTest::Catalogue().inventory());
        project.BindInstance<const Game::Configs::BalanceConfig>(GameTest::Catalogue().balance());
        project.BindInstance(events);
    }

    // A live copy of a screen template on the canvas, started.
    template <class T>
    T& Screen(std::string_view prefab) {
        Engine::GameObject* made =
            Engine::Instantiate(game.world, game.assets.PrefabByName(prefab), &canvas.transform());
        T* screen = made ? made->GetComponent<T>() : nullptr;
        if (!screen)
            throw std::runtime_error("template \"" + std::string(prefab) + "\" makes no such screen");
        game.Frames(1);
        return *screen;
    }
    template <class T>
    T& At(Engine::Component& from, std::string_view path) {
        Engine::GameObject* o = from.gameObject().Find(path);
        T* t = o ? o->GetComponent<T>() : nullptr;
        if (!t) throw std::runtime_error("nothing at \"" + std::string(path) + "\"");
        return *t;
    }
    void Seconds(float seconds) { game.Frames(static_cast<int>(seconds * 60.f + 0.5f)); }

private:
    Engine::GameObject& MakeCanvas() {
        Engine::Screen::Of(game.world).SetSize(720, 1280);
        Engine::GameObject& o = game.world.CreateObject("Canvas");
        o.AddComponent<Engine::RectTransform>();
        o.AddComponent<Engine::Canvas>();
        return o;
    }
};

}  // namespace ScreensTest
