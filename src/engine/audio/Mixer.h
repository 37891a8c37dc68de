#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace Engine::Audio {

// Mixes effects (up to kMaxVoices at once) and one looping music track into mono samples. The game
// thread posts; the audio thread calls Mix. Nothing on the audio side allocates or locks: commands
// travel through a fixed ring, and the sample buffers they point at are made at load and outlive
// the mixer's use of them.
class Mixer {
public:
    static constexpr int kMaxVoices = 8;
    // A voice taken over for a new effect fades out over this many samples instead of stopping dead.
    static constexpr int kFadeSamples = 128;
    static constexpr int kQueueSize = 64;

    Mixer();

    // Slider position (0..1, clamped) to amplitude: squared, so half-way sounds half as loud rather
    // than hardly quieter.
    static float VolumeToGain(float volume);

    // Game thread. An effect with its own gain (0..1); false when the queue is full and it is dropped.
    // The same effect asked for twice before the next Mix sounds once (ten coins landing together
    // are one chime, not ten voices stolen from everything else).
    bool Play(const std::vector<float>* samples, float gain = 1.f);
    // The loop to play under the effects (nullptr: none).
    bool SetMusic(const std::vector<float>* loop);
    void SetEffectsVolume(float volume) { effectsVolume_.store(volume, std::memory_order_relaxed); }
    void SetMusicVolume(float volume) { musicVolume_.store(volume, std::memory_order_relaxed); }
    float effectsVolume() const { return effectsVolume_.load(std::memory_order_relaxed); }
    float musicVolume() const { return musicVolume_.load(std::memory_order_relaxed); }

    // Commands posted and not yet taken by a Mix (any thread).
    unsigned pending() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
    }

    // Audio thread: fills `frames` mono samples in [-1, 1].
    void Mix(float* out, int frames);
    // Voices sounding after the last Mix (read it from the thread that mixes).
    int activeVoices() const;

private:
    struct Command {
        const std::vector<float>* samples = nullptr;
        float gain = 1.f;
        bool music = false;
    };
    struct Voice {
        const float* data = nullptr;
        int length = 0, position = 0;
        float gain = 0;
        std::uint64_t started = 0;
        // What the voice played before it was taken over, fading out.
        const float* tail = nullptr;
        int tailLength = 0, tailPosition = 0, tailLeft = 0;
        float tailGain = 0;
    };

    bool Post(const Command& command);
    void Start(const Command& command);

    std::array<Command, kQueueSize> queue_{};
    std::atomic<unsigned> head_{0}, tail_{0};  // written by the game thread / the audio thread
    std::atomic<float> effectsVolume_{1.f}, musicVolume_{1.f};

    // Audio thread only.
    std::array<Voice, kMaxVoices> voices_{};
    std::uint64_t sequence_ = 0;
    const std::vector<float>* music_ = nullptr;
    std::size_t musicPosition_ = 0;
    // The loop that was playing before the last change, fading out.
    const std::vector<float>* musicTail_ = nullptr;
    std::size_t musicTailPosition_ = 0;
    int musicTailLeft_ = 0;
    int musicFadeIn_ = 0;  // samples of the new loop's fade-in still to play
    float effectsGain_ = 1.f, musicGain_ = 1.f;  // gains at the end of the last block, ramped from
};

}  // namespace Engine::Audio
