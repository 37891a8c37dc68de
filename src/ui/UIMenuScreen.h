#pragma once

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace Engine {
class Button;
}
namespace Harrowmede::Infrastructure {
class LevelEvents;
}

namespace Game::UI {

// The start screen: visible when a level loads; its button closes it and starts the level.
class UIMenuScreen : public UIScreen {
public:
    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    Engine::Ref<Engine::Button> startBtn;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void OnStartBtnClick();
};

}  // namespace Game::UI
