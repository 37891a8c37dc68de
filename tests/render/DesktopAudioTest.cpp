#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/DesktopAudio.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace {

// Restores SDL's audio driver choice after a test picks one.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (had_)
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string old_;
    bool had_ = false;
};

TEST(DesktopAudioTest, NoDeviceMeansSilenceAndAnInformationLineNeverAFailure) {
    AudioDriver none("no-such-driver");
    Engine::Audio::Mixer mixer;
    Engine::LogCapture log;
    {
        App::DesktopAudio audio(mixer);
        EXPECT_FALSE(audio.open());
        audio.SetPaused(true);  // harmless without a device
        audio.SetPaused(false);
    }
    EXPECT_TRUE(log.Contains("no sound")) << "said once, as information";
    EXPECT_TRUE(log.Warnings().empty());
    // The game side goes on posting; with nobody mixing the queue fills and drops, it never blocks.
    std::vector<float> beep(10, 0.1f);
    for (int i = 0; i < 2 * Engine::Audio::Mixer::kQueueSize; ++i) mixer.Play(&beep);
}

TEST(DesktopAudioTest, ADeviceEvenADummyOnePullsTheMixerAndClosesCleanly) {
    AudioDriver dummy("dummy");
    Engine::Audio::Mixer mixer;
    std::vector<float> loop(4410, 0.1f);
    Engine::LogCapture log;
    App::DesktopAudio audio(mixer);
    ASSERT_TRUE(audio.open()) << (log.Lines().empty() ? "" : log.Lines().back().text);
    mixer.SetMusic(&loop);
    // SDL's audio thread takes the command at its next pull (every 12 ms or so).
    for (int i = 0; i < 500 && mixer.pending() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(mixer.pending(), 0u);
    audio.SetPaused(true);
    mixer.SetMusic(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mixer.pending(), 1u) << "paused, nothing pulls";
    audio.SetPaused(false);
}

}  // namespace
