/*
 * Keeps track of whether a level is live and whether it is paused, and turns the back key, lost
 * focus and the buttons into pause and resume calls. Pausing needs a live level, and resuming or
 * restarting needs a pause, so calls at the wrong moment do nothing. The paused flag changes in
 * one helper that also tells the app lifecycle, which keeps the two in step. The button component
 * reads both flags on each update and hides its button when there is nothing to pause.
 */
#include "ui/UIPauseScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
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
    v("resumeButton", resumeButton)("settingsButton", settingsButton);
    v("restartButton", restartButton);
}

void UIPauseScreen::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    _sceneController = container.Resolve<Infrastructure::ISceneController>();
    prefs_ = container.Resolve<Engine::Prefs>();
    settingsScreen_ = container.Resolve<UISettingsScreen>();
}

void UIPauseScreen::Start() {
    // A level is there to pause from the moment its scene is live (the menu in front of it too: the
    // settings are reachable before the first step) until another level is asked for.
    if (_levelEvents)
        _levelEvents->OnLevelLoaded()
            .Subscribe([this] { playing_ = false; })
            .AddTo(*this);
    // A scene other than the one holding this screen counts as a level.
    world()
        .OnSceneLoaded()
        .Subscribe([this](Engine::Scene* loaded) {
            if (loaded && loaded != &scene()) playing_ = true;
        })
        .AddTo(*this);
    // A level loaded before this Start ran has already sent its signal, so the scenes present now
    // are checked as well.
    for (int i = 0; i < world().sceneCount(); ++i)
        if (world().GetSceneAt(i) != &scene()) playing_ = true;
    auto& lifecycle = Engine::AppLifecycle::Of(world());
    lifecycle.OnBack().Subscribe([this] { Back(); }).AddTo(*this);
    lifecycle.OnFocusChanged()
        .Subscribe([this](bool focused) {
            if (!focused) Pause();
        })
        .AddTo(*this);
    // Binds a button to a member function, and skips a button that is not assigned.
    auto click = [this](Engine::Ref<Engine::Button>& button, void (UIPauseScreen::*action)()) {
        if (Engine::Button* b = button.Get()) b->onClick.AddListener(*this, [this, action] { (this->*action)(); });
    };
    click(resumeButton, &UIPauseScreen::Resume);
    click(restartButton, &UIPauseScreen::RestartLevel);
    if (Engine::Button* b = settingsButton.Get())
        b->onClick.AddListener(*this, [this] {
            // The pause screen still takes touches while it fades out, so a tap just after Resume
            // can arrive here; the paused_ test keeps the settings from opening over the running
            // game.
            if (settingsScreen_ && paused_) settingsScreen_->OpenScreen();
        });
}

void UIPauseScreen::Pause() {
    if (!playing_) return;
    // A repeated call must not start another fade or announce the opening again.
    if (!paused_) {
        SetPaused(true);
        OpenScreen();
    }
    // Every time, not only the first: focus lost while already paused still has to reach the disk.
    if (prefs_) prefs_->Commit();
}

void UIPauseScreen::Resume() {
    if (!paused_) return;
    // The settings can lie open over the pause screen and would otherwise stay up once the game
    // runs on.
    if (settingsScreen_ && settingsScreen_->isOpen()) settingsScreen_->CloseScreen();
    SetPaused(false);
    CloseScreen();
}

void UIPauseScreen::RestartLevel() {
    if (!paused_) return;
    // The pause is lifted first, so the restarted level does not begin with the game still marked
    // as paused.
    Resume();
    if (_sceneController) _sceneController->Restart();
}

void UIPauseScreen::Back() {
    // isOpen turns false as soon as closing starts, so a second press during the settings' fade
    // goes on to resume the game.
    if (settingsScreen_ && settingsScreen_->isOpen()) {
        settingsScreen_->CloseScreen();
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
}

void UIPauseButton::VisitFields(Engine::FieldVisitor& v) {
    v("button", button);
}

void UIPauseButton::Inject(Engine::Container& container) {
    pauseScreen_ = container.Resolve<UIPauseScreen>();
}

void UIPauseButton::Start() {
    if (Engine::Button* b = button.Get())
        b->onClick.AddListener(*this, [this] {
            if (pauseScreen_) pauseScreen_->Pause();
        });
    Update();
}

void UIPauseButton::Update() {
    Engine::Button* b = button.Get();
    if (!b) return;
    const bool show = pauseScreen_ && pauseScreen_->isPlaying() && !pauseScreen_->isPaused();
    // SetActive is called on a change only, not on each update.
    if (b->gameObject().activeSelf() != show) b->gameObject().SetActive(show);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIPauseScreen, UIPauseScreen)
BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIPauseButton, UIPauseButton)
