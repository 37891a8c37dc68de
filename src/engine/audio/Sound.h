#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/World.h"

namespace Engine {
class Assets;
}

namespace Engine::Audio {

// The world's sound: the effects and the music tune of audio/sounds.json rendered once, and the
// mixer they play through. Game code only names effects; the platform layer pulls the mixed samples
// (an audio device, a WAV dump) or nobody does and the game is silent. Nothing here fails a game.
class Sound final : public WorldModule {
public:
    static constexpr const char* kFile = "audio/sounds.json";

    explicit Sound(World&) {}

    // Renders every effect and the tune. False with a message (the file or an effect is broken);
    // the game then plays on silent.
    bool Load(const Assets& assets, std::string& error);
    bool Load(const std::string& json, std::string& error);
    bool loaded() const { return loaded_; }

    // Plays an effect by name. Before a load nothing sounds; an unknown name is logged once.
    void Play(std::string_view effect, float gain = 1.f);
    void SetMusicPlaying(bool playing);
    void SetMusicVolume(float volume) { mixer_.SetMusicVolume(volume); }
    void SetEffectsVolume(float volume) { mixer_.SetEffectsVolume(volume); }

    bool Has(std::string_view effect) const;
    const std::vector<float>* Samples(std::string_view effect) const;
    const std::vector<float>& music() const { return music_; }
    Mixer& mixer() { return mixer_; }
    // How often each effect was asked for since the start, for tests and headless reports.
    const std::map<std::string, int, std::less<>>& playCounts() const { return playCounts_; }

private:
    std::unordered_map<std::string, std::vector<float>> effects_;
    std::vector<float> music_;
    std::vector<std::string> warned_;
    std::map<std::string, int, std::less<>> playCounts_;
    Mixer mixer_;
    bool loaded_ = false;
};

}  // namespace Engine::Audio
