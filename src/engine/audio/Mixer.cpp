#include "engine/audio/Mixer.h"

#include <algorithm>

namespace Engine::Audio {

Mixer::Mixer() {
    effectsGain_ = VolumeToGain(effectsVolume());
    musicGain_ = VolumeToGain(musicVolume());
}

float Mixer::VolumeToGain(float volume) {
    const float v = std::clamp(volume, 0.f, 1.f);
    return v * v;
}

bool Mixer::Post(const Command& command) {
    const unsigned head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= kQueueSize) return false;
    queue_[head % kQueueSize] = command;
    head_.store(head + 1, std::memory_order_release);
    return true;
}

bool Mixer::Play(const std::vector<float>* samples, float gain) {
    if (!samples || samples->empty()) return false;
    return Post({samples, std::clamp(gain, 0.f, 1.f), false});
}

bool Mixer::SetMusic(const std::vector<float>* loop) {
    return Post({loop, 1.f, true});
}

void Mixer::Start(const Command& c) {
    if (c.music) {
        const std::vector<float>* next = c.samples && !c.samples->empty() ? c.samples : nullptr;
        if (next == music_) return;
        // The old loop fades out rather than stopping mid-wave, and the new one fades in: a loop's
        // start carries the ring of its last note, so it need not begin at silence.
        if (music_) {
            musicTail_ = music_;
            musicTailPosition_ = musicPosition_;
            musicTailLeft_ = kFadeSamples;
        }
        music_ = next;
        musicPosition_ = 0;
        musicFadeIn_ = kFadeSamples;
        return;
    }
    for (Voice& v : voices_) {
        if (v.data == c.samples->data() && v.position == 0) {
            v.gain = std::max(v.gain, c.gain);
            return;
        }
    }
    // A free voice (one still fading out an old sound can take a new one beside it), else the one
    // playing longest (it is the nearest to its end and least missed) that is not still fading out
    // an earlier takeover.
    Voice* chosen = nullptr;
    for (Voice& v : voices_) {
        if (!v.data) {
            chosen = &v;
            break;
        }
        auto rank = [](const Voice& x) { return std::pair(x.tailLeft > 0, x.started); };
        if (!chosen || rank(v) < rank(*chosen)) chosen = &v;
    }
    // More new sounds in a few milliseconds than there are voices: the latest is dropped rather
    // than cutting a fade short, which would click.
    if (chosen->data && chosen->tailLeft > 0) return;
    if (chosen->data) {
        chosen->tail = chosen->data;
        chosen->tailLength = chosen->length;
        chosen->tailPosition = chosen->position;
        chosen->tailGain = chosen->gain;
        chosen->tailLeft = kFadeSamples;
    }
    chosen->data = c.samples->data();
    chosen->length = static_cast<int>(c.samples->size());
    chosen->position = 0;
    chosen->gain = c.gain;
    chosen->started = ++sequence_;
}

void Mixer::Mix(float* out, int frames) {
    for (unsigned t = tail_.load(std::memory_order_relaxed); t != head_.load(std::memory_order_acquire);) {
        Start(queue_[t % kQueueSize]);
        tail_.store(++t, std::memory_order_release);
    }
    std::fill(out, out + std::max(0, frames), 0.f);
    if (frames <= 0) return;

    // A volume change ramps over the block rather than stepping, which would click.
    const float effectsTo = VolumeToGain(effectsVolume()), musicTo = VolumeToGain(musicVolume());
    const float effectsStep = (effectsTo - effectsGain_) / static_cast<float>(frames);
    const float musicStep = (musicTo - musicGain_) / static_cast<float>(frames);

    if (music_) {
        const std::vector<float>& loop = *music_;
        float g = musicGain_;
        for (int i = 0; i < frames; ++i) {
            g += musicStep;
            float fade = 1.f;
            if (musicFadeIn_ > 0) fade = 1.f - static_cast<float>(musicFadeIn_--) / kFadeSamples;
            out[i] += loop[musicPosition_] * g * fade;
            if (++musicPosition_ >= loop.size()) musicPosition_ = 0;
        }
    }
    if (musicTail_) {
        const std::vector<float>& loop = *musicTail_;
        float g = musicGain_;
        for (int i = 0; i < frames && musicTailLeft_ > 0; ++i, --musicTailLeft_) {
            g += musicStep;
            out[i] += loop[musicTailPosition_] * g * static_cast<float>(musicTailLeft_) / kFadeSamples;
            if (++musicTailPosition_ >= loop.size()) musicTailPosition_ = 0;
        }
        if (musicTailLeft_ <= 0) musicTail_ = nullptr;
    }
    for (Voice& v : voices_) {
        float g = effectsGain_;
        for (int i = 0; i < frames; ++i) {
            g += effectsStep;
            float s = 0;
            if (v.data && v.position < v.length) s += v.data[v.position++] * v.gain;
            if (v.tailLeft > 0) {
                if (v.tailPosition < v.tailLength)
                    s += v.tail[v.tailPosition++] * v.tailGain * static_cast<float>(v.tailLeft) / kFadeSamples;
                --v.tailLeft;
            }
            out[i] += s * g;
        }
        if (v.data && v.position >= v.length) v.data = nullptr;
    }
    effectsGain_ = effectsTo;
    musicGain_ = musicTo;
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

int Mixer::activeVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.data != nullptr;
    return n;
}

}  // namespace Engine::Audio
