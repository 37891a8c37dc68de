#pragma once

#include <cstdint>

namespace Engine::Audio {
class Mixer;
}

namespace App {

// The speakers: an SDL audio device pulling the mixer from SDL's audio thread. Where there is no
// device (a server, a CI machine, a phone with its audio taken) it says so once and the game plays
// on silent; nothing here fails a run.
class DesktopAudio {
public:
    explicit DesktopAudio(Engine::Audio::Mixer& mixer);
    ~DesktopAudio();
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    bool open() const { return device_ != 0; }
    // Stops pulling while the window is away (the mixer's state waits where it stood).
    void SetPaused(bool paused);

private:
    Engine::Audio::Mixer& mixer_;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
};

}  // namespace App
