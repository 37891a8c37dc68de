/*
 * Passes each tap to the shared settings object and redraws the labels when that object reports a
 * change. The tap handlers leave the text alone, so a change made elsewhere shows up here too. The
 * open flag follows the base screen's signals, and it drops when closing starts, while the
 * fade-out is still to come.
 */
#include "ui/UISettingsScreen.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/GameSettings.h"

namespace Game::UI {
namespace {

const char* OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

void UISettingsScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("musicDown", musicDown)("musicUp", musicUp)("musicValue", musicValue);
    v("effectsDown", effectsDown)("effectsUp", effectsUp)("effectsValue", effectsValue);
    v("hapticsButton", hapticsButton)("hapticsValue", hapticsValue);
    v("leftHandedButton", leftHandedButton)("leftHandedValue", leftHandedValue);
    v("joystickSizeButton", joystickSizeButton)("joystickSizeValue", joystickSizeValue);
    v("reducedMotionButton", reducedMotionButton)("reducedMotionValue", reducedMotionValue);
    v("backButton", backButton);
}

void UISettingsScreen::Inject(Engine::Container& container) {
    settings_ = container.Resolve<GameSettings>();
}

void UISettingsScreen::Start() {
    // OpenScreen and CloseScreen are not virtual, so this class learns of them through their
    // signals.
    OnScreenOpen().Subscribe([this] { open_ = true; }).AddTo(*this);
    OnScreenCloseStart().Subscribe([this] { open_ = false; }).AddTo(*this);
    // Wires one button to an action on the settings. The settings pointer is tested at the tap, so
    // without settings the button does nothing.
    auto on = [this](Engine::Ref<Engine::Button>& button, auto action) {
        if (Engine::Button* b = button.Get()) b->onClick.AddListener(*this, [this, action] {
            if (settings_) action(*settings_);
        });
    };
    constexpr int step = GameSettings::kVolumeStep;
    // The new volume is handed over unclamped; keeping it in range is left to the setter.
    on(musicDown, [](GameSettings& s) { s.SetMusicVolume(s.musicVolume() - step); });
    on(musicUp, [](GameSettings& s) { s.SetMusicVolume(s.musicVolume() + step); });
    on(effectsDown, [](GameSettings& s) { s.SetEffectsVolume(s.effectsVolume() - step); });
    on(effectsUp, [](GameSettings& s) { s.SetEffectsVolume(s.effectsVolume() + step); });
    on(hapticsButton, [](GameSettings& s) { s.SetHaptics(!s.haptics()); });
    on(leftHandedButton, [](GameSettings& s) { s.SetLeftHanded(!s.leftHanded()); });
    on(joystickSizeButton, [](GameSettings& s) {
        // Steps through the sizes by their numeric values: 0 goes to 1, 1 to 2, and (2 + 1) % 3
        // brings 2 back to 0. Adding a size means changing the 3, and the values have to run from
        // 0 without gaps.
        s.SetJoystickSize(static_cast<JoystickSize>((static_cast<int>(s.joystickSize()) + 1) % 3));
    });
    on(reducedMotionButton, [](GameSettings& s) { s.SetReducedMotion(!s.reducedMotion()); });
    if (Engine::Button* b = backButton.Get()) b->onClick.AddListener(*this, [this] { CloseScreen(); });
    if (settings_) settings_->OnChanged().Subscribe([this] { Refresh(); }).AddTo(*this);
    // The change signal covers later changes only, so the first values are filled in here.
    Refresh();
}

// Rewrites every label, since the subscription does not pass on which setting changed.
void UISettingsScreen::Refresh() {
    if (!settings_) return;
    auto set = [](Engine::Ref<Engine::Text>& text, const std::string& value) {
        if (Engine::Text* t = text.Get()) t->SetText(value);
    };
    set(musicValue, std::to_string(settings_->musicVolume()) + "%");
    set(effectsValue, std::to_string(settings_->effectsVolume()) + "%");
    set(hapticsValue, OnOff(settings_->haptics()));
    set(leftHandedValue, OnOff(settings_->leftHanded()));
    set(joystickSizeValue, GameSettings::JoystickSizeName(settings_->joystickSize()));
    set(reducedMotionValue, OnOff(settings_->reducedMotion()));
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UISettingsScreen, UISettingsScreen)
