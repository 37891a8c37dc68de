#pragma once

#include <string>

#include "engine/events/Subject.h"

namespace Engine {
class Container;
class Prefs;
class RecordingHaptics;
class ScreenJoystick;
class World;
namespace Audio {
class Sound;
}
}  // namespace Engine

namespace Game::UI {

enum class JoystickSize { Small = 0, Medium = 1, Large = 2 };

// The player's choices on the settings screen, kept in the prefs store and applied to the device
// services as they change: the mixer's two volumes, the vibration switch, the stick's side and size.
// A stored value out of range (an older build's, or a hand-edited file) is brought into range, told
// once as a warning and saved corrected.
class GameSettings {
public:
    static constexpr const char* kMusicVolume = "Settings.MusicVolume";      // percent, 0..100
    static constexpr const char* kEffectsVolume = "Settings.EffectsVolume";  // percent, 0..100
    static constexpr const char* kHaptics = "Settings.Haptics";              // 0 off, 1 on
    static constexpr const char* kLeftHanded = "Settings.LeftHanded";        // 1: the stick on the right
    static constexpr const char* kJoystickSize = "Settings.JoystickSize";    // 0 small, 1 medium, 2 large
    static constexpr const char* kReducedMotion = "Settings.ReducedMotion";  // 1: short camera moves

    static constexpr int kDefaultMusicVolume = 60;
    static constexpr int kDefaultEffectsVolume = 80;
    static constexpr int kVolumeStep = 10;
    // Camera moves under reduced motion take this part of their usual time.
    static constexpr float kReducedMotionScale = 0.3f;

    explicit GameSettings(Engine::World& world) : world_(&world) {}

    // Reads the store and applies every value to the services found in the container.
    void Inject(Engine::Container& container);
    // Without a container (tests): the store and whichever services there are.
    void Attach(Engine::Prefs* prefs, Engine::Audio::Sound* sound, Engine::ScreenJoystick* joystick,
                Engine::RecordingHaptics* haptics);

    int musicVolume() const { return musicVolume_; }
    int effectsVolume() const { return effectsVolume_; }
    bool haptics() const { return haptics_; }
    bool leftHanded() const { return leftHanded_; }
    JoystickSize joystickSize() const { return joystickSize_; }
    bool reducedMotion() const { return reducedMotion_; }
    // How long camera moves take, as a part of their authored length.
    float cameraMoveScale() const { return reducedMotion_ ? kReducedMotionScale : 1.f; }

    // Each clamps into range, saves and applies at once.
    void SetMusicVolume(int percent);
    void SetEffectsVolume(int percent);
    void SetHaptics(bool on);
    void SetLeftHanded(bool on);
    void SetJoystickSize(JoystickSize size);
    void SetReducedMotion(bool on);

    // Published after any change, for screens showing the values.
    Engine::Observable<Engine::Unit>& OnChanged() { return onChanged_; }

    static float JoystickRadiusFraction(JoystickSize size);
    static const char* JoystickSizeName(JoystickSize size);

private:
    int Read(const char* key, int defaultValue, int lo, int hi);
    void Save(const char* key, int value);
    void Apply();

    Engine::World* world_;
    Engine::Prefs* prefs_ = nullptr;
    Engine::Audio::Sound* sound_ = nullptr;
    Engine::ScreenJoystick* joystick_ = nullptr;
    Engine::RecordingHaptics* hapticsDevice_ = nullptr;

    int musicVolume_ = kDefaultMusicVolume;
    int effectsVolume_ = kDefaultEffectsVolume;
    bool haptics_ = true;
    bool leftHanded_ = false;
    JoystickSize joystickSize_ = JoystickSize::Medium;
    bool reducedMotion_ = false;
    Engine::Subject<Engine::Unit> onChanged_;
};

}  // namespace Game::UI
