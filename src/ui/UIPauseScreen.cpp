#include "ui/UIPauseScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/AppLifecycle.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/ISceneController.h"
#include "game/LevelEvents.h"
#include "ui/UISettingsScreen.h"

namespace Game::UI {

void UIPauseScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("pauseButton", pauseButton)("resumeButton", resumeButton)("settingsButton", settingsButton);
    v("restartButton", restartButton);
}

void UIPauseScreen::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    _sceneController = container.Resolve<Infrastructure::ISceneController>();
    _prefs = container.Resolve<Engine::Prefs>();
    _settingsScreen = container.Resolve<UISettingsScreen>();
}

void UIPauseScreen::Start() {
    if (_levelEvents) {
        _levelEvents->OnLevelStart()
            .Subscribe([this] {
                playing_ = true;
                ShowPauseButton();
            })
            .AddTo(*this);
        // Between levels there is nothing to pause.
        _levelEvents->OnLevelLoaded()
            .Subscribe([this] {
                playing_ = false;
                ShowPauseButton();
            })
            .AddTo(*this);
    }
    auto& lifecycle = Engine::AppLifecycle::Of(world());
    lifecycle.OnBack().Subscribe([this] { Back(); }).AddTo(*this);
    lifecycle.OnFocusChanged()
        .Subscribe([this](bool focused) {
            if (!focused) Pause();
        })
        .AddTo(*this);
    auto click = [this](Engine::Ref<Engine::Button>& button, void (UIPauseScreen::*action)()) {
        if (Engine::Button* b = button.Get()) b->onClick.AddListener(*this, [this, action] { (this->*action)(); });
    };
    click(pauseButton, &UIPauseScreen::Pause);
    click(resumeButton, &UIPauseScreen::Resume);
    click(restartButton, &UIPauseScreen::RestartLevel);
    if (Engine::Button* b = settingsButton.Get())
        b->onClick.AddListener(*this, [this] {
            if (_settingsScreen && paused_) _settingsScreen->OpenScreen();
        });
    ShowPauseButton();
}

void UIPauseScreen::Pause() {
    if (!playing_) return;
    if (!paused_) {
        SetPaused(true);
        OpenScreen();
    }
    // Every time, not only the first: focus lost while already paused still has to reach the disk.
    if (_prefs) _prefs->Commit();
}

void UIPauseScreen::Resume() {
    if (!paused_) return;
    if (_settingsScreen && _settingsScreen->isOpen()) _settingsScreen->CloseScreen();
    SetPaused(false);
    CloseScreen();
}

void UIPauseScreen::RestartLevel() {
    if (!paused_) return;
    Resume();
    if (_sceneController) _sceneController->Restart();
}

void UIPauseScreen::Back() {
    if (_settingsScreen && _settingsScreen->isOpen()) {
        _settingsScreen->CloseScreen();
        return;
    }
    if (paused_)
        Resume();
    else
        Pause();
}

void UIPauseScreen::SetPaused(bool paused) {
    paused_ = paused;
    Engine::AppLifecycle::Of(world()).SetGamePaused(paused);
    ShowPauseButton();
}

void UIPauseScreen::ShowPauseButton() {
    if (Engine::Button* b = pauseButton.Get()) b->gameObject().SetActive(playing_ && !paused_);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIPauseScreen, UIPauseScreen)
