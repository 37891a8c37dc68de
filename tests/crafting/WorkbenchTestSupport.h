/*
 * Sets up one workbench screen and plays it by pointer. A test names objects by path, the path
 * becomes a screen point, and Drag and Tap send events for that point and step frames so that the
 * screen can react; slots, button and inventory then show the outcome. WorkbenchTest adds a typed
 * pointer to the screen and its opening and closing.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "crafting/DraggableCell.h"
#include "crafting/WorkbenchCell.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "support/GameTestWorld.h"

namespace CraftingTest {

// A fresh save with one workbench screen from its shipped template on a portrait phone canvas,
// played with a finger through the event system as a person plays it.
class WorkbenchWorld : public GameTest::GameTestWorld {
public:
    explicit WorkbenchWorld(const char* prefab) {
        // The catalogue and the screen size are in place before the template is instantiated, so
        // its components can find both from the start.
        world.ProjectContainer().BindInstance<const Game::Configs::InventoryConfig>(
            GameTest::Catalogue().inventory());
        Engine::Screen::Of(world).SetSize(720, 1280);
        Engine::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Engine::RectTransform>();
        canvas.AddComponent<Engine::Canvas>();
        Engine::PrefabRef ref = assets.PrefabByName(prefab);
        // A missing template and a failed instantiation both end as null, and the throw below
        // stops the test there.
        Engine::GameObject* made = ref ? Engine::Instantiate(world, ref, &canvas.transform()) : nullptr;
        if (!made) throw std::runtime_error(std::string("no screen template ") + prefab);
        root = made;
        Frames(1);
    }

    Engine::GameObject* root = nullptr;

    // Another screen from its template beside the first one.
    Engine::GameObject& AddScreen(const char* prefab) {
        // root stays the first screen, so At, Cell and Slot do not reach the new one; use the
        // returned object for it.
        Engine::PrefabRef ref = assets.PrefabByName(prefab);
        Engine::GameObject* made =
            ref ? Engine::Instantiate(world, ref, root->transform().parent()) : nullptr;
        if (!made) throw std::runtime_error(std::string("no screen template ") + prefab);
        Frames(1);
        return *made;
    }
    Engine::EventSystem& events = world.Module<Engine::EventSystem>();

    Engine::GameObject& At(const std::string& path) {
        // Paths start at root. A wrong one throws with its text, which names the mistake in the
        // test's output.
        Engine::GameObject* o = root->Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    Engine::Vector2 PointOf(const std::string& path) {
        return Engine::RectTransform::FrameOf(At(path), world.Module<Engine::UIModule>())
            .ScreenRect()
            .center();
    }
    Game::Scripts::UI::DraggableCell& Cell(const std::string& path) {
        return *At(path).GetComponent<Game::Scripts::UI::DraggableCell>();
    }
    // The index is a place in the row, not a kind of resource: 0 is wood on a fresh save, but rock
    // if the wood ran out and rock arrived first.
    Game::Scripts::UI::DraggableCell& ResourceCell(int i) {
        return Cell("Panel/Resources/Resource " + std::to_string(i));
    }
    Game::UI::WorkbenchCell& Slot(const char* name) {
        return *At(std::string("Panel/Workbench/") + name).GetComponent<Game::UI::WorkbenchCell>();
    }
    Engine::Button& CraftButton() { return *At("Panel/Craft").GetComponent<Engine::Button>(); }
    bool ResultShown() { return At("Panel/Workbench/Result/Icon").activeSelf(); }

    template <class Screen>
    Screen& ScreenOf() {
        return *root->GetComponent<Screen>();
    }
    // One finger: press on `from`, slide through `via` (if given), lift over `to`.
    void Drag(const std::string& from, const std::string& to, const std::string& via = {}) {
        // All points are measured before the press, so a layout change during the drag does not
        // bend the path.
        DragPoints(PointOf(from), PointOf(to), via.empty() ? std::optional<Engine::Vector2>() : PointOf(via));
    }
    void DragPoints(Engine::Vector2 a, Engine::Vector2 b, std::optional<Engine::Vector2> via = {}) {
        events.PointerDown(0, a);
        Frames(1);
        auto slide = [this](Engine::Vector2 p, Engine::Vector2 q) {
            // From 0 to 120 the finger stops at 20, 40 and so on up to 120, with a frame after
            // each stop so that hovering takes effect on the way.
            for (int i = 1; i <= 6; ++i) {
                events.PointerMove(0, p + (q - p) * (static_cast<float>(i) / 6.f));
                Frames(1);
            }
        };
        if (via) {
            slide(a, *via);
            slide(*via, b);
        } else {
            slide(a, b);
        }
        events.PointerUp(0, b);
        Frames(1);
    }
    void Tap(const std::string& path) {
        // Press and lift fall in the same tick; the frame comes after both.
        events.PointerDown(0, PointOf(path));
        events.PointerUp(0, PointOf(path));
        Frames(1);
    }
    void Give(const char* resource, int units) {
        for (int i = 0; i < units; ++i) inventory.AddItem(&Resource(resource));
    }
    // Live children of an object (destroyed ones linger until the end of the tick).
    int LiveChildren(const std::string& path) {
        int n = 0;
        for (const auto& c : At(path).children())
            if (!c->IsDestroying()) ++n;
        return n;
    }
};

// One workbench screen of the shipped kind, opened and closed as the game does, a fade's worth of
// frames each.
template <class Screen>
class WorkbenchTest : public ::testing::Test, public WorkbenchWorld {
protected:
    explicit WorkbenchTest(const char* prefab) : WorkbenchWorld(prefab) {}

    // The base class has already built the screen when this initialiser runs, so root is set.
    Screen* screen = &ScreenOf<Screen>();
    void Open() {
        screen->OpenScreen();
        Frames(30);
    }
    void Close() {
        screen->CloseScreen();
        Frames(30);
    }
};

}  // namespace CraftingTest
