#pragma once

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace Engine {
class Button;
class Prefs;
}  // namespace Engine
namespace Harrowmede::Infrastructure {
class LevelEvents;
}
namespace Game::Infrastructure {
class ISceneController;
}

namespace Game::UI {

class UISettingsScreen;

// The pause screen. Its button (UIPauseButton, below the other screens so an open one covers it), the
// back key and the app losing focus open it while a level is live; which stops the game clock and makes every
// save durable (a phone may kill an app in the background). Coming back finds the screen waiting
// rather than the game running on. From here: resume, the settings, or the level from its start.
// The back key walks back one step: out of the settings, then out of the pause.
class UIPauseScreen : public UIScreen {
public:
    Engine::Ref<Engine::Button> resumeButton;
    Engine::Ref<Engine::Button> settingsButton;
    Engine::Ref<Engine::Button> restartButton;

    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    Infrastructure::ISceneController* _sceneController = nullptr;
    Engine::Prefs* prefs_ = nullptr;
    UISettingsScreen* settingsScreen_ = nullptr;

    bool isPaused() const { return paused_; }
    // A level scene is live (and no other level has been asked for since).
    bool isPlaying() const { return playing_; }

    void Pause();
    void Resume();
    void RestartLevel();
    // What the back key does.
    void Back();

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void SetPaused(bool paused);

    bool paused_ = false;
    bool playing_ = false;
};

// The pause button of the gameplay view: shown while there is a level to pause and it is not paused.
class UIPauseButton : public Engine::Component {
public:
    Engine::Ref<Engine::Button> button;
    UIPauseScreen* pauseScreen_ = nullptr;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void Update() override;
};

}  // namespace Game::UI
