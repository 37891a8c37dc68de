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

// The pause screen and the button that opens it. The button shows while a level is played; it,
// the back key and the app losing focus open the screen, which stops the game clock and makes every
// save durable (a phone may kill an app in the background). Coming back finds the screen waiting
// rather than the game running on. From here: resume, the settings, or the level from its start.
// The back key walks back one step: out of the settings, then out of the pause.
class UIPauseScreen : public UIScreen {
public:
    // Outside the faded panel, so it shows while the screen is closed.
    Engine::Ref<Engine::Button> pauseButton;
    Engine::Ref<Engine::Button> resumeButton;
    Engine::Ref<Engine::Button> settingsButton;
    Engine::Ref<Engine::Button> restartButton;

    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    Infrastructure::ISceneController* _sceneController = nullptr;
    Engine::Prefs* _prefs = nullptr;
    UISettingsScreen* _settingsScreen = nullptr;

    bool isPaused() const { return paused_; }
    // A level is being played (its start has been announced and no other level was asked for since).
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
    void ShowPauseButton();

    bool paused_ = false;
    bool playing_ = false;
};

}  // namespace Game::UI
