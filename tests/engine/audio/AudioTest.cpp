/*
 * Tests sound from its parameters to the mixed output, with no audio device: the tests call Mix
 * themselves and inspect the samples. Synthesize and SynthesizeTune turn parameters into sample
 * vectors, the Mixer blends such vectors into blocks, and the Sound module loads named effects and
 * music from JSON and plays them through its own mixer. Play only queues a request; it takes
 * effect in the next Mix, so a test must mix before it looks at active voices or levels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine::Audio {
namespace {

// Uses the absolute value, so a negative swing counts as much as a positive one. No samples give
// 0.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// The largest jump between neighbouring samples: what a listener hears as a click.
float LargestStep(const std::vector<float>& s) {
    float step = 0;
    // Starting at 1 keeps s[i - 1] in range, and fewer than two samples give 0.
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

// Joins consecutive blocks so that steps across block borders can be measured as well. The mixer
// carries on where it stopped: a second call continues the sound and does not restart it.
std::vector<float> MixBlocks(Mixer& mixer, int blocks, int frames = 512) {
    std::vector<float> out;
    std::vector<float> block(static_cast<std::size_t>(frames));
    for (int b = 0; b < blocks; ++b) {
        mixer.Mix(block.data(), frames);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

TEST(SynthTest, EffectLastsItsEnvelopeStartsAndEndsSilentAndPeaksAtItsVolume) {
    for (Wave wave : {Wave::Square, Wave::Saw, Wave::Triangle, Wave::Sine, Wave::Noise}) {
        SCOPED_TRACE(static_cast<int>(wave));
        SoundParams p;
        p.wave = wave;
        p.frequency = 330;
        p.slide = -1;
        p.attack = 0.01f;
        p.sustain = 0.1f;
        p.release = 0.09f;
        p.volume = 0.4f;
        std::vector<float> s = Synthesize(p);
        // Attack, sustain and release add up to the length: 0.01 + 0.1 + 0.09 = 0.2 seconds.
        EXPECT_EQ(s.size(), static_cast<std::size_t>(0.2 * kSampleRate));
        // Exact zeros at both ends let an effect start and stop without a jump from silence.
        EXPECT_EQ(s.front(), 0.f);
        EXPECT_EQ(s.back(), 0.f);
        EXPECT_LE(Peak(s), 0.4f + 1e-6f);
        EXPECT_GT(Peak(s), 0.3f);
    }
}

TEST(SynthTest, ParamsAreCheckedFieldByField) {
    struct Case {
        const char* json;
        const char* message;  // empty: accepted
    };
    // A field may be left out, but an unknown one is an error, so a misspelt name does not pass
    // unnoticed. The messages are fragments to search for, not whole texts.
    const Case cases[] = {
        {R"({"wave": "saw", "frequency": 200, "volume": 0.3})", ""},
        {R"({})", ""},
        {R"({"wave": "kazoo"})", "\"wave\" is not one of"},
        {R"({"frequency": 5})", "\"frequency\" needs a number from"},
        {R"({"volume": "loud"})", "\"volume\" needs a number"},
        {R"({"volume": 1.5})", "\"volume\" needs a number"},
        {R"({"pitch": 3})", "unknown field \"pitch\""},
        {R"([1, 2])", "is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SoundParams p;
        std::string error;
        const bool ok = ParseSoundParams(nlohmann::ordered_json::parse(c.json), p, error);
        EXPECT_EQ(ok, *c.message == 0) << error;
        if (!ok) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

TEST(SynthTest, NotesAndTunes) {
    EXPECT_FLOAT_EQ(NoteFrequency("A4"), 440.f);
    EXPECT_NEAR(NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(NoteFrequency("F#3"), 185.0f, 0.01f);
    EXPECT_FLOAT_EQ(NoteFrequency("Bb3"), NoteFrequency("A#3"));
    // A rest is 0 and a bad name is negative, so callers can tell silence from a mistake. The bad
    // names cover a wrong letter, a missing or too high octave, lower case and a trailing
    // character.
    EXPECT_EQ(NoteFrequency("-"), 0.f);
    for (const char* bad : {"", "H4", "C", "C9", "C#", "c4", "C44"}) EXPECT_LT(NoteFrequency(bad), 0) << bad;

    TuneParams tune;
    // 120 steps a minute is half a second a step, so four steps last two seconds. The last note
    // starts at 1.5 s and holds for at least 0.6 s, past the end at 2 s; that rest is added at the
    // start and the loop does not grow.
    tune.stepsPerMinute = 120;
    tune.voice.sustain = 0.6f;  // longer than a step: the tail wraps round to the start
    tune.notes = {"C4", "-", "G4", "E4"};
    std::vector<float> loop = SynthesizeTune(tune);
    EXPECT_EQ(loop.size(), static_cast<std::size_t>(4 * kSampleRate / 2));
    EXPECT_NE(loop.front(), 0.f) << "the last note rings on into the loop's start";
    EXPECT_LE(Peak(loop), 1.f);
}

TEST(MixerTest, VolumeLawIsSquaredAndClamped) {
    const std::pair<float, float> cases[] = {{0.f, 0.f}, {0.5f, 0.25f}, {1.f, 1.f}, {-1.f, 0.f}, {2.f, 1.f}};
    for (auto [volume, gain] : cases) EXPECT_FLOAT_EQ(Mixer::VolumeToGain(volume), gain) << volume;

    // And it is what the mix applies, after the ramp of the block in which the volume changed.
    std::vector<float> dc(44100, 0.5f);
    Mixer mixer;
    mixer.SetEffectsVolume(0.5f);
    mixer.Play(&dc);
    std::vector<float> out = MixBlocks(mixer, 3);
    // Volume 0.5 gives gain 0.25, so the level is 0.125. Sample 600 lies in the second block of
    // 512, after the ramp that fills the first.
    EXPECT_FLOAT_EQ(out[600], 0.5f * 0.25f);
    mixer.SetMusicVolume(0.f);
    mixer.SetMusic(&dc);
    out = MixBlocks(mixer, 2);
    EXPECT_FLOAT_EQ(out.back(), 0.5f * 0.25f) << "silent music adds nothing";
}

TEST(MixerTest, VoiceLimitTakesOverTheOldestVoice) {
    std::vector<std::vector<float>> effects;
    // Level i + 1 hundredths tells the effects apart in the sum. The vector is filled before an
    // address is taken, because growing it would move the elements and leave earlier pointers
    // dangling.
    for (int i = 0; i < Mixer::kMaxVoices + 4; ++i) effects.emplace_back(44100, 0.01f * static_cast<float>(i + 1));
    Mixer mixer;
    std::vector<float> block(256);
    for (int i = 0; i < Mixer::kMaxVoices; ++i) {
        ASSERT_TRUE(mixer.Play(&effects[static_cast<std::size_t>(i)]));
        // Mixing after each Play starts the voices in different blocks, which settles which one is
        // oldest.
        mixer.Mix(block.data(), 256);
        EXPECT_EQ(mixer.activeVoices(), i + 1);
    }
    for (int i = Mixer::kMaxVoices; i < Mixer::kMaxVoices + 4; ++i) mixer.Play(&effects[static_cast<std::size_t>(i)]);
    mixer.Mix(block.data(), 256);
    EXPECT_EQ(mixer.activeVoices(), Mixer::kMaxVoices);
    // Once the takeovers have faded, the four oldest (levels 1..4) are gone and 5..12 sound.
    mixer.Mix(block.data(), 256);
    // Levels 5 to 12 add up to 68 hundredths, so 0.68 is expected. Had the new effects been
    // dropped, levels 1 to 8 would give 0.36.
    float expected = 0;
    for (int i = 5; i <= Mixer::kMaxVoices + 4; ++i) expected += 0.01f * static_cast<float>(i);
    EXPECT_NEAR(block.back(), expected, 1e-5f);
}

TEST(MixerTest, SameEffectTwiceInOneBlockSoundsOnce) {
    std::vector<float> coin(4410, 0.2f);
    Mixer mixer;
    // Ten requests, one at gain 1 and nine at 0.5. Adding them would give 0.2 * 5.5 = 1.1, and
    // keeping the last would give 0.1; the expected 0.2 is one voice at the highest gain.
    for (int i = 0; i < 10; ++i) mixer.Play(&coin, i == 3 ? 1.f : 0.5f);
    std::vector<float> block(64);
    mixer.Mix(block.data(), 64);
    EXPECT_EQ(mixer.activeVoices(), 1);
    EXPECT_FLOAT_EQ(block[10], 0.2f) << "at the loudest gain asked for";
}

TEST(MixerTest, NothingClicks) {
    // Long flat effects: any stop without a fade would show as a jump of a whole level.
    std::vector<std::vector<float>> effects(Mixer::kMaxVoices + 1, std::vector<float>(44100 * 2, 0.05f));
    // The replacement effect is silent, so in the takeover step the change in the output is the
    // old voice's level going away.
    effects.back().assign(44100, 0.f);
    std::vector<float> music(44100, 0.2f);
    Mixer mixer;
    mixer.SetMusic(&music);
    for (int i = 0; i < Mixer::kMaxVoices; ++i) mixer.Play(&effects[static_cast<std::size_t>(i)]);
    // Well below full scale, so the final clamp cannot hide a jump.
    EXPECT_NEAR(MixBlocks(mixer, 1).back(), 0.2f + 0.05f * Mixer::kMaxVoices, 1e-5f);

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other, so their order matters. Music at volume 0.3 plays at 0.2 *
    // 0.09 = 0.018, which means that even stopping or restarting it abruptly would exceed the 0.01
    // allowed below.
    const Step steps[] = {
        {"a voice taken over", [&] { mixer.Play(&effects.back()); }},
        {"effects turned down", [&] { mixer.SetEffectsVolume(0.2f); }},
        {"music turned down", [&] { mixer.SetMusicVolume(0.3f); }},
        {"music stopped", [&] { mixer.SetMusic(nullptr); }},
        {"music started again", [&] { mixer.SetMusic(&music); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        std::vector<float> before = MixBlocks(mixer, 1);
        s.act();
        std::vector<float> after = MixBlocks(mixer, 2);
        // Puts the last sample from before the change in front, so a jump right at the block
        // border is caught too.
        after.insert(after.begin(), before.back());
        EXPECT_LT(LargestStep(after), 0.01f);
    }
}

TEST(MixerTest, ABurstOfTakeoversNeverCutsAFadeShort) {
    // Twice as many new effects in one block as there are voices: the first eight take the voices
    // over, each old sound fading out; the rest find every voice mid-fade and are dropped.
    std::vector<std::vector<float>> effects(3 * Mixer::kMaxVoices, std::vector<float>(44100, 0.f));
    // Only the first set is audible. Cutting one of its voices off would be a step of 0.04, four
    // times what is allowed.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) effects[static_cast<std::size_t>(i)].assign(44100, 0.04f);
    Mixer mixer;
    for (int i = 0; i < Mixer::kMaxVoices; ++i) mixer.Play(&effects[static_cast<std::size_t>(i)]);
    std::vector<float> before = MixBlocks(mixer, 1);
    for (int i = Mixer::kMaxVoices; i < 3 * Mixer::kMaxVoices; ++i)
        mixer.Play(&effects[static_cast<std::size_t>(i)]);
    std::vector<float> after = MixBlocks(mixer, 1);
    after.insert(after.begin(), before.back());
    EXPECT_LT(LargestStep(after), 0.01f);
    EXPECT_EQ(mixer.activeVoices(), Mixer::kMaxVoices);
}

TEST(MixerTest, FullQueueDropsRatherThanWaits) {
    std::vector<float> beep(100, 0.1f);
    Mixer mixer;
    // Repeats of one effect still take a slot each here; they are merged in Mix, not in Play.
    for (int i = 0; i < Mixer::kQueueSize; ++i) ASSERT_TRUE(mixer.Play(&beep));
    EXPECT_FALSE(mixer.Play(&beep));
    std::vector<float> block(16);
    // Mixing is what empties the queue, so the same request is accepted again afterwards.
    mixer.Mix(block.data(), 16);
    EXPECT_TRUE(mixer.Play(&beep));
    EXPECT_FALSE(mixer.Play(nullptr));
}

class SoundTest : public ::testing::Test {
protected:
    World world;
    // Must stay below `world`: members are initialised in the order of declaration, and this
    // reference comes out of it. The fixture is built anew for each test, so play counts and
    // loaded effects do not carry over.
    Sound& sound = world.Module<Sound>();
};

TEST_F(SoundTest, TheGamesSoundFileRendersEveryEffectShortAndAudible) {
    auto& assets = world.Module<Assets>();
    // BLOCKSTEAD_ASSETS_DIR has to be defined by the build, and the root must be set before Load
    // reads through it.
    assets.SetRoot(BLOCKSTEAD_ASSETS_DIR);
    std::string error;
    ASSERT_TRUE(sound.Load(assets, error)) << error;
    for (const char* name : {"chop", "rock_hit", "pickup", "coin", "pay", "build_complete", "zombie_hit",
                             "zombie_death", "craft", "potion", "button", "portal"}) {
        SCOPED_TRACE(name);
        const std::vector<float>* s = sound.Samples(name);
        // Stops the test here if the name is not in the file, before the pointer is dereferenced.
        ASSERT_NE(s, nullptr);
        EXPECT_LE(s->size(), static_cast<std::size_t>(2 * kSampleRate));
        EXPECT_GT(Peak(*s), 0.1f);
        EXPECT_LE(Peak(*s), 1.f);
    }
    // A quiet loop of at least a few seconds.
    EXPECT_GT(sound.music().size(), static_cast<std::size_t>(5 * kSampleRate));
    EXPECT_LT(Peak(sound.music()), 0.35f);
}

TEST_F(SoundTest, BrokenFilesAreToldAndLeaveTheGameSilent) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages name the effect, field or note at fault. In the file the notes are one string split
    // at spaces, so "C4 Q9" reports only Q9. Zero steps a minute would give a step no finite
    // length.
    const Case cases[] = {
        {"[", "is not a JSON object"},
        {R"({"effects": []})", "\"effects\" is not an object"},
        {R"({"effects": {"boom": {"wave": "bang"}}})", "effect \"boom\": \"wave\""},
        {R"({"music": {"notes": "C4 Q9"}})", "\"Q9\" is not a note"},
        {R"({"music": {"stepsPerMinute": 0, "notes": "C4"}})", "stepsPerMinute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        // This overload takes the JSON text itself, so no asset root is needed.
        EXPECT_FALSE(sound.Load(std::string(c.json), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(sound.loaded());
    }
    sound.Play("coin");  // before any load: nothing, and no failure
    EXPECT_TRUE(sound.playCounts().empty());
}

TEST_F(SoundTest, UnknownEffectIsWarnedOnceAndCounted) {
    std::string error;
    ASSERT_TRUE(sound.Load(std::string(R"({"effects": {"beep": {"sustain": 0.01}}})"), error)) << error;
    // Created after Load, so that only warnings from the Play calls are counted.
    LogCapture log;
    sound.Play("boop");
    sound.Play("boop");
    sound.Play("beep");
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_TRUE(log.Contains("no sound effect named \"boop\""));
    // Counts are of requests by name, whether or not a sound exists; only the warning is limited
    // to the first time.
    EXPECT_EQ(sound.playCounts().at("boop"), 2);
    EXPECT_EQ(sound.playCounts().at("beep"), 1);
    std::vector<float> block(64);
    sound.mixer().Mix(block.data(), 64);
    // Only the known effect reached the mixer. Its sustain of 0.01 s outlasts 64 frames at any
    // rate above 6400 a second, so it is still sounding when counted.
    EXPECT_EQ(sound.mixer().activeVoices(), 1);
}

}  // namespace
}  // namespace Engine::Audio
