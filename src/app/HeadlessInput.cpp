/*
 * Passes script commands on to the running game's own input services. Pointers take two paths:
 * Pointer drives one fixed finger straight into the UI event system, while WindowPointer and
 * CancelPointers go through a router that is given both the event system and the joystick. The
 * pointer methods fetch the event system from the world, so the game must have started before they
 * are called.
 */
#include "app/HeadlessInput.h"

#include "app/GameApp.h"
#include "engine/input/AppLifecycle.h"
#include "engine/input/Joystick.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace App {

// Goes through the same key-axis setter as SetKeyAxis, so joystick and keys commands share one
// axis.
void HeadlessInput::SetJoystick(Engine::Vector2 direction) {
    app_->joystick().SetKeyAxis(direction);
}

bool HeadlessInput::ScreenPointOf(const std::string& path, Engine::Vector2& point, std::string& error) {
    Engine::World& world = app_->world();
    for (int i = 0; i < world.sceneCount(); ++i) {
        // The first scene that has the path decides the result: an inactive object, or one without
        // a RectTransform, fails here even if a later scene has a usable object at the same path.
        Engine::GameObject* object = world.GetSceneAt(i)->Find(path);
        if (!object) continue;
        if (!object->activeInHierarchy()) {
            error = "UI object \"" + path + "\" is inactive";
            return false;
        }
        if (!object->GetComponent<Engine::RectTransform>()) {
            error = "\"" + path + "\" is not a UI object";
            return false;
        }
        point =
            Engine::RectTransform::FrameOf(*object, world.Module<Engine::UIModule>()).ScreenRect().center();
        return true;
    }
    error = "no UI object at \"" + path + "\"";
    return false;
}

void HeadlessInput::Back() {
    Engine::AppLifecycle::Of(app_->world()).Back();
}

void HeadlessInput::SetFocused(bool focused) {
    Engine::AppLifecycle::Of(app_->world()).SetFocused(focused);
    // Committed after the lifecycle call, so that saves made during that call are already in
    // place.
    if (!focused) app_->CommitSaves();
}

void HeadlessInput::Pointer(Phase phase, Engine::Vector2 point) {
    auto& events = app_->world().Module<Engine::EventSystem>();
    switch (phase) {
        case Phase::Down:
            events.PointerDown(kFingerId, point);
            break;
        case Phase::Move:
            events.PointerMove(kFingerId, point);
            break;
        case Phase::Up:
            events.PointerUp(kFingerId, point);
            break;
    }
}

PointerRouter& HeadlessInput::Router() {
    // Built once and kept, so a pointer's Down, Move and Up all reach the same router.
    if (!router_) router_.emplace(app_->world().Module<Engine::EventSystem>(), app_->joystick());
    return *router_;
}

void HeadlessInput::WindowPointer(Phase phase, int pointer, Engine::Vector2 point) {
    switch (phase) {
        case Phase::Down:
            // The screen as the game has it this frame: a window sets it once its events are handled.
            Router().Down(pointer, point, Engine::Screen::Of(app_->world()).size());
            break;
        case Phase::Move:
            Router().Move(pointer, point);
            break;
        case Phase::Up:
            Router().Up(pointer, point);
            break;
    }
}

void HeadlessInput::CancelPointers(bool mouseOnly) {
    if (mouseOnly)
        Router().MouseLeft();
    else
        Router().CancelAll();
}

void HeadlessInput::SetKeyAxis(Engine::Vector2 axis) {
    app_->joystick().SetKeyAxis(axis);
}

void HeadlessInput::SetGamepadAxis(Engine::Vector2 axis) {
    app_->joystick().SetGamepadAxis(axis);
}

void HeadlessInput::SetScreen(const ScreenShape& shape) {
    Engine::Screen& screen = Engine::Screen::Of(app_->world());
    screen.SetSize(shape.width, shape.height);
    // Without the clearing branch, a safe area from an earlier screen command would outlive a
    // change to a screen that has none.
    if (shape.hasSafeArea)
        screen.SetSafeArea({shape.safeX, shape.safeY, shape.safeWidth, shape.safeHeight});
    else
        screen.ClearSafeArea();
}

}  // namespace App
