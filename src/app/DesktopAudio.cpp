#include "app/DesktopAudio.h"

#include <SDL.h>

#include <string>

#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace App {
namespace {

void Pull(void* user, Uint8* stream, int bytes) {
    // SDL's audio thread: the mixer neither locks nor allocates.
    static_cast<Engine::Audio::Mixer*>(user)->Mix(reinterpret_cast<float*>(stream),
                                                  bytes / static_cast<int>(sizeof(float)));
}

}  // namespace

DesktopAudio::DesktopAudio(Engine::Audio::Mixer& mixer) : mixer_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Engine::Log::Info(std::string("no sound: no audio driver (") + SDL_GetError() + ")");
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = Engine::Audio::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: short enough that a chop lands with the swing
    want.callback = Pull;
    want.userdata = &mixer_;
    SDL_AudioSpec got{};
    // No changes allowed: the device converts, so the mixer always writes what it was built for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        Engine::Log::Info(std::string("no sound: no audio device (") + SDL_GetError() + ")");
        return;
    }
    Engine::Log::Info(std::string("sound: ") + SDL_GetCurrentAudioDriver());
    SDL_PauseAudioDevice(device_, 0);
}

DesktopAudio::~DesktopAudio() {
    // Closing waits for the callback to return, so the mixer and its buffers may go after this.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DesktopAudio::SetPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace App
