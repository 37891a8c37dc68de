/*
 * Renders the effects and the music tune described in a JSON file into sample buffers, then lends
 * those buffers to the mixer. The asset overload of Load fetches the text and passes it to the
 * string overload, which parses, checks and synthesizes into locals before it touches a member.
 * Play and SetMusicPlaying only look up finished buffers, so no synthesis happens during play.
 * Load errors gain context on the way out: field, then effect or music, then file name.
 */
#include "engine/audio/Sound.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace Engine::Audio {

bool Sound::Load(const Assets& assets, std::string& error) {
    std::string text;
    if (!assets.ReadText(kFile, text, error)) return false;
    if (!Load(text, error)) {
        error = std::string(kFile) + ": " + error;
        return false;
    }
    return true;
}

bool Sound::Load(const std::string& text, std::string& error) {
    // With exceptions switched off, malformed text yields a discarded value, which the check below
    // turns into an ordinary error.
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    std::unordered_map<std::string, std::vector<float>> effects;
    if (auto it = json.find("effects"); it != json.end()) {
        if (!it->is_object()) {
            error = "\"effects\" is not an object of effects";
            return false;
        }
        for (auto e = it->begin(); e != it->end(); ++e) {
            SoundParams params;
            if (!ParseSoundParams(*e, params, error)) {
                error = "effect \"" + e.key() + "\": " + error;
                return false;
            }
            effects[e.key()] = Synthesize(params);
        }
    }
    std::vector<float> music;
    if (auto it = json.find("music"); it != json.end()) {
        TuneParams tune;
        const auto& m = *it;
        if (!m.is_object() || !m.contains("notes") || !m["notes"].is_string()) {
            error = "\"music\" needs \"notes\" (\"C4 E4 - G4\")";
            return false;
        }
        if (m.contains("stepsPerMinute")) {
            if (!m["stepsPerMinute"].is_number() || m["stepsPerMinute"].get<double>() < 10 ||
                m["stepsPerMinute"].get<double>() > 2000) {
                error = "music: \"stepsPerMinute\" needs a number from 10 to 2000";
                return false;
            }
            tune.stepsPerMinute = m["stepsPerMinute"].get<float>();
        }
        if (m.contains("voice") && !ParseSoundParams(m["voice"], tune.voice, error)) {
            error = "music voice: " + error;
            return false;
        }
        const std::string notes = m["notes"].get<std::string>();
        // Splits on spaces and skips the empty pieces that doubled spaces leave. "C4  E4" gives C4
        // at 0, nothing at 3, E4 at 4, then i becomes 7 and ends the loop.
        for (std::size_t i = 0; i < notes.size();) {
            std::size_t end = notes.find(' ', i);
            if (end == std::string::npos) end = notes.size();
            if (end > i) {
                std::string note = notes.substr(i, end - i);
                // A rest returns 0, not a negative, so "-" passes and keeps its step in the tune.
                if (NoteFrequency(note) < 0) {
                    error = "music: \"" + note + "\" is not a note (C4, F#3, Bb2 or - for a rest)";
                    return false;
                }
                tune.notes.push_back(note);
            }
            i = end + 1;
        }
        music = SynthesizeTune(tune);
    }
    // Swapped in only once everything read well. Nothing may be sounding from the old buffers: a
    // load happens before any device pulls.
    effects_ = std::move(effects);
    music_ = std::move(music);
    loaded_ = true;
    return true;
}

// The request is counted before the lookup, so unknown names show up in playCounts_ too, while
// calls before a load do not.
void Sound::Play(std::string_view effect, float gain) {
    if (!loaded_) return;
    if (auto count = playCounts_.find(effect); count != playCounts_.end())
        ++count->second;
    else
        playCounts_.emplace(std::string(effect), 1);
    auto it = effects_.find(std::string(effect));
    if (it == effects_.end()) {
        if (std::find(warned_.begin(), warned_.end(), effect) == warned_.end()) {
            warned_.emplace_back(effect);
            Log::Warning("no sound effect named \"" + std::string(effect) + "\" in " + kFile);
        }
        return;
    }
    // The mixer gets a pointer into effects_, not a temporary, so the buffer outlives this call.
    mixer_.Play(&it->second, gain);
}

// Without a tune, or before a load, music_ is empty and the mixer gets null even when asked to
// play.
void Sound::SetMusicPlaying(bool playing) {
    mixer_.SetMusic(playing && !music_.empty() ? &music_ : nullptr);
}

bool Sound::Has(std::string_view effect) const {
    return effects_.count(std::string(effect)) != 0;
}

// The pointer refers into effects_, so don't keep it across another successful Load; an unknown
// name gives null.
const std::vector<float>* Sound::Samples(std::string_view effect) const {
    auto it = effects_.find(std::string(effect));
    return it == effects_.end() ? nullptr : &it->second;
}

}  // namespace Engine::Audio
