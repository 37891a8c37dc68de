#pragma once

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Game::UI {

class GameSettings;

// The settings: two volumes stepped down and up, three switches and the stick's size, each saved
// as soon as it is touched. Every row is one tap on a large button, so one thumb reaches it all.
class UISettingsScreen : public UIScreen {
public:
    Engine::Ref<Engine::Button> musicDown, musicUp, effectsDown, effectsUp;
    Engine::Ref<Engine::Text> musicValue, effectsValue;
    Engine::Ref<Engine::Button> hapticsButton, leftHandedButton, joystickSizeButton, reducedMotionButton;
    Engine::Ref<Engine::Text> hapticsValue, leftHandedValue, joystickSizeValue, reducedMotionValue;
    Engine::Ref<Engine::Button> backButton;

    GameSettings* settings_ = nullptr;

    bool isOpen() const { return open_; }

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void Refresh();

    bool open_ = false;
};

}  // namespace Game::UI
