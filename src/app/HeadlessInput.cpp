#include "app/HeadlessInput.h"

#include "app/GameApp.h"
#include "engine/input/AppLifecycle.h"
#include "engine/input/Joystick.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace App {

void HeadlessInput::SetJoystick(Engine::Vector2 direction) {
    app_->joystick().SetKeyAxis(direction);
}

bool HeadlessInput::ScreenPointOf(const std::string& path, Engine::Vector2& point, std::string& error) {
    Engine::World& world = app_->world();
    for (int i = 0; i < world.sceneCount(); ++i) {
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

}  // namespace App
