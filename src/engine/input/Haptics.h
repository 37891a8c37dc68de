#pragma once

#include <functional>
#include <utility>

namespace Engine {

// The device's vibration, as the game asks for it.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void MediumPulse() = 0;
};

// Counts the pulses asked for and passes each to a device when one is attached (the desktop
// attaches a rumble-capable controller or haptic device if it finds one).
class RecordingHaptics final : public Haptics {
public:
    // Switched off (the player's setting), a pulse is neither given nor counted.
    void MediumPulse() override {
        if (!enabled_) return;
        ++pulses_;
        if (device_) device_();
    }
    int pulses() const { return pulses_; }
    void Reset() { pulses_ = 0; }
    void SetDevice(std::function<void()> device) { device_ = std::move(device); }
    bool hasDevice() const { return static_cast<bool>(device_); }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

private:
    int pulses_ = 0;
    bool enabled_ = true;
    std::function<void()> device_;
};

}  // namespace Engine
