/*
 * Holds the player's settings in memory, loads them from the prefs and pushes them to the sound,
 * joystick and haptics devices. Attach reads every value and applies the lot once. Each setter
 * then changes its member and goes through Save, which stores the value, applies all settings
 * again and notifies listeners.
 */
#include "ui/GameSettings.h"

#include <algorithm>

#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/prefs/Prefs.h"

namespace Game::UI {

void GameSettings::Inject(Engine::Container& container) {
    Attach(container.Resolve<Engine::Prefs>(), &world_->Module<Engine::Audio::Sound>(),
           container.Resolve<Engine::ScreenJoystick>(), container.Resolve<Engine::RecordingHaptics>());
}

void GameSettings::Attach(Engine::Prefs* prefs, Engine::Audio::Sound* sound, Engine::ScreenJoystick* joystick,
                          Engine::RecordingHaptics* haptics) {
    // Assigned before the reads below, which go through prefs_. Any of the four may be null; its
    // part is then skipped.
    prefs_ = prefs;
    sound_ = sound;
    joystick_ = joystick;
    hapticsDevice_ = haptics;
    musicVolume_ = Read(kMusicVolume, kDefaultMusicVolume, 0, 100);
    effectsVolume_ = Read(kEffectsVolume, kDefaultEffectsVolume, 0, 100);
    haptics_ = Read(kHaptics, 1, 0, 1) != 0;
    leftHanded_ = Read(kLeftHanded, 0, 0, 1) != 0;
    joystickSize_ = static_cast<JoystickSize>(Read(kJoystickSize, static_cast<int>(JoystickSize::Medium), 0, 2));
    reducedMotion_ = Read(kReducedMotion, 0, 0, 1) != 0;
    Apply();
}

// A missing key gives the default and writes nothing. A stored value out of range is logged,
// corrected and written back: a volume of 150 becomes 100, so the warning does not return on the
// next load.
int GameSettings::Read(const char* key, int defaultValue, int lo, int hi) {
    if (!prefs_ || !prefs_->HasKey(key)) return defaultValue;
    const int stored = prefs_->GetInt(key, defaultValue);
    const int value = std::clamp(stored, lo, hi);
    if (value != stored) {
        Engine::Log::Warning(std::string("settings: ") + key + " was " + std::to_string(stored) + ", outside " +
                             std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(value));
        prefs_->SetInt(key, value);
    }
    return value;
}

// Setters must update their member first, because Apply reads the members and not the value passed
// here.
void GameSettings::Save(const char* key, int value) {
    if (prefs_) prefs_->SetInt(key, value);
    Apply();
    onChanged_.OnNext();
}

void GameSettings::Apply() {
    if (sound_) {
        sound_->SetMusicVolume(static_cast<float>(musicVolume_) / 100.f);
        sound_->SetEffectsVolume(static_cast<float>(effectsVolume_) / 100.f);
    }
    if (joystick_) {
        // Left-handed play puts the stick on the right side.
        joystick_->onRightSide = leftHanded_;
        joystick_->radiusFraction = JoystickRadiusFraction(joystickSize_);
    }
    if (hapticsDevice_) hapticsDevice_->SetEnabled(haptics_);
}

void GameSettings::SetMusicVolume(int percent) {
    musicVolume_ = std::clamp(percent, 0, 100);
    Save(kMusicVolume, musicVolume_);
}

void GameSettings::SetEffectsVolume(int percent) {
    effectsVolume_ = std::clamp(percent, 0, 100);
    Save(kEffectsVolume, effectsVolume_);
}

void GameSettings::SetHaptics(bool on) {
    haptics_ = on;
    Save(kHaptics, on ? 1 : 0);
}

void GameSettings::SetLeftHanded(bool on) {
    leftHanded_ = on;
    Save(kLeftHanded, on ? 1 : 0);
}

void GameSettings::SetJoystickSize(JoystickSize size) {
    // An enum can carry any integer through a cast, so it is clamped to the range that Read
    // accepts.
    joystickSize_ = static_cast<JoystickSize>(std::clamp(static_cast<int>(size), 0, 2));
    Save(kJoystickSize, static_cast<int>(joystickSize_));
}

// Apply hands this setting to no device; listeners learn of it through onChanged_.
void GameSettings::SetReducedMotion(bool on) {
    reducedMotion_ = on;
    Save(kReducedMotion, on ? 1 : 0);
}

float GameSettings::JoystickRadiusFraction(JoystickSize size) {
    switch (size) {
        case JoystickSize::Small:
            return 0.085f;
        case JoystickSize::Large:
            return 0.14f;
        case JoystickSize::Medium:
            break;
    }
    // Medium and any value outside the enum end up here.
    return 0.11f;
}

const char* GameSettings::JoystickSizeName(JoystickSize size) {
    switch (size) {
        case JoystickSize::Small:
            return "Small";
        case JoystickSize::Large:
            return "Large";
        case JoystickSize::Medium:
            break;
    }
    return "Medium";
}

}  // namespace Game::UI
