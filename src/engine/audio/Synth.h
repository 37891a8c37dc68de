#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Audio {

constexpr int kSampleRate = 44100;

enum class Wave { Square, Saw, Triangle, Sine, Noise };

// One effect as a handful of numbers, in the manner of the old retro effect generators: a waveform
// whose pitch glides, shaped by an attack / sustain / release envelope. Rendered once at load.
struct SoundParams {
    Wave wave = Wave::Square;
    float frequency = 440.f;  // Hz at the start
    float slide = 0.f;        // pitch glide in octaves per second (negative falls)
    float duty = 0.5f;        // square waves: the part of a cycle that is high
    float vibrato = 0.f;      // depth in semitones
    float vibratoRate = 6.f;  // Hz
    float attack = 0.005f;    // seconds from silence to full
    float sustain = 0.05f;    // seconds at full
    float release = 0.1f;     // seconds from full to silence
    float volume = 0.5f;      // peak level, 0..1
};

// Mono samples in [-1, 1] at kSampleRate. Starts and ends at silence, so a sound never clicks.
std::vector<float> Synthesize(const SoundParams& params, unsigned seed = 1);

// Reads {"wave": "square", "frequency": 440, ...}; missing fields keep their defaults. False with a
// message naming the field when a value is of the wrong kind or out of range.
bool ParseSoundParams(const nlohmann::ordered_json& json, SoundParams& out, std::string& error);

// A looping tune: notes like "C4 E4 G4 - A#3" (a dash rests), one per step at `stepsPerMinute`,
// each an enveloped tone of `voice`'s wave and envelope. The loop's length is the steps' length.
struct TuneParams {
    float stepsPerMinute = 240.f;
    SoundParams voice;
    std::vector<std::string> notes;
};
std::vector<float> SynthesizeTune(const TuneParams& tune);
// The frequency of a note name ("A4" is 440 Hz); 0 for a rest ("-"), negative when unreadable.
float NoteFrequency(const std::string& note);

}  // namespace Engine::Audio
