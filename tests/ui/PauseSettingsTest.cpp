/*
 * Checks pausing and the settings in the running game, then GameSettings by itself. The fixture
 * starts the app on a scratch save; its tests send key, focus and tap commands through Play and
 * read the screens, the lifecycle, the devices and the prefs. Durable reads the save file over a
 * second connection, which tells committed values from pending ones. The GameSettings tests need
 * no app: they attach the object to prefs in memory and look at clamping, defaults and warnings.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/AppLifecycle.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/LevelEvents.h"
#include "support/LevelScenario.h"
#include "ui/GameSettings.h"
#include "ui/UIPauseScreen.h"
#include "ui/UISettingsScreen.h"

namespace {

using Game::UI::GameSettings;
using Game::UI::JoystickSize;

constexpr const char* kPause = "Canvas/UIPauseButton/Safe Area/Pause Button";
// Ends in a slash so that a button's name can be appended, while kPause is already a full path.
constexpr const char* kBox = "Canvas/UIPauseScreen/Panel/Safe Area/Box/";
constexpr const char* kSettings = "Canvas/UISettingsScreen/Safe Area/Box/";

// The real game, headless, played through the runner's inputs (the back key, focus, taps by path).
class PauseSettingsTest : public ::testing::Test, protected GameTest::LevelScenario {
protected:
    Engine::AppLifecycle* lifecycle = nullptr;
    Game::UI::UIPauseScreen* pause = nullptr;
    Game::UI::UISettingsScreen* settingsScreen = nullptr;
    GameSettings* settings = nullptr;

    void SetUp() override {
        // A fatal failure inside Start returns only from Start. The macro stops SetUp as well,
        // before the lines below use a main scene that may not have loaded.
        ASSERT_NO_FATAL_FAILURE(Start(Options(Scratch())));
        lifecycle = &Engine::AppLifecycle::Of(app.world());
        pause = Main().Resolve<Game::UI::UIPauseScreen>();
        settingsScreen = Main().Resolve<Game::UI::UISettingsScreen>();
        settings = Main().Resolve<GameSettings>();
        ASSERT_TRUE(pause && settingsScreen && settings);
    }

    // Demands an alpha of exactly 1, so a screen that is still fading counts as not shown, as does
    // one without a canvas group.
    static bool Shown(Game::UI::UIScreen& screen) {
        Engine::CanvasGroup* g = screen.cg.Get();
        return g && g->alpha() == 1.f && g->interactable();
    }
    bool PauseButtonShown() {
        Engine::GameObject* b = app.world().GetSceneByName("main")->Find(kPause);
        // Looks at the whole parent chain, so the button also counts as hidden when one of its
        // parents is switched off.
        return b && b->activeInHierarchy();
    }
    // What another connection to the save file reads: only what has been committed.
    std::optional<int> Durable(const std::string& key) {
        sqlite3* db = nullptr;
        std::optional<int> out;
        const std::string file = Engine::PrefsFile(Scratch()).string();
        // Opened read-only, so the check can neither create the save file nor change it. If
        // opening fails, the result stays empty, just as for a missing key.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &st, nullptr);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the key.
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
            // Has to come before sqlite3_close, which refuses to close a connection that still has
            // open statements.
            sqlite3_finalize(st);
        }
        // Runs after a failed open too, since SQLite may still have handed back a handle; closing
        // a null one does nothing.
        sqlite3_close(db);
        return out;
    }
};

TEST_F(PauseSettingsTest, BackKeyPausesStopsTheClockAndWalksBackOneStepAtATime) {
    EXPECT_TRUE(PauseButtonShown()) << "the level is live behind the menu: its settings are one tap away";
    PressPlay();
    EXPECT_TRUE(PauseButtonShown());
    // Taken before the back key is pressed, so even the frame that handles the key must add no
    // game time.
    const float before = app.world().time();
    Play("back\nwait 1");
    EXPECT_TRUE(pause->isPaused());
    EXPECT_TRUE(Shown(*pause));
    EXPECT_FALSE(PauseButtonShown());
    EXPECT_TRUE(lifecycle->gamePaused());
    EXPECT_FLOAT_EQ(app.world().time(), before) << "a second paused is no game time";

    Play(std::string("tap ") + kBox + "Settings\nwait 0.1");
    EXPECT_TRUE(Shown(*settingsScreen));
    // The settings lie on top of the pause screen. The first back closes only them, and the second
    // one resumes the game.
    Play("back\nwait 0.1");
    EXPECT_FALSE(settingsScreen->isOpen());
    EXPECT_TRUE(pause->isPaused()) << "out of the settings, still paused";
    Play("back\nwait 0.5");
    EXPECT_FALSE(pause->isPaused());
    EXPECT_FALSE(Shown(*pause));
    EXPECT_TRUE(PauseButtonShown());
    // Half a second was waited after the key and at least 0.4 must have counted, which leaves a
    // tenth of slack.
    EXPECT_GT(app.world().time(), before + 0.4f);

    // The on-screen button and the resume button do the same.
    Play(std::string("tap ") + kPause + "\nwait 0.1");
    EXPECT_TRUE(pause->isPaused());
    Play(std::string("tap ") + kBox + "Resume\nwait 0.1");
    EXPECT_FALSE(pause->isPaused());
}

TEST_F(PauseSettingsTest, LosingFocusPausesAndCommitsAndComingBackShowsThePauseScreen) {
    PressPlay();
    app.prefs().SetInt("Probe", 7);  // written this tick, not committed yet
    EXPECT_EQ(Durable("Probe"), std::nullopt);
    // Called directly and not through Play, so no frame runs before the checks. Both the pause and
    // the commit have to happen inside this call.
    lifecycle->SetFocused(false);
    EXPECT_EQ(Durable("Probe"), 7) << "the save is on disk before the app goes to the background";
    EXPECT_TRUE(pause->isPaused());

    Play("focus on\nwait 1");
    EXPECT_TRUE(pause->isPaused()) << "coming back does not throw the player straight back in";
    EXPECT_TRUE(Shown(*pause));

    // Losing focus again while paused still commits, and does not unpause.
    app.prefs().SetInt("Probe", 8);
    // The stored 8 differs from the 7 committed earlier, so reading it back proves a second
    // commit.
    Play("focus off\nfocus on");
    EXPECT_EQ(Durable("Probe"), 8);
    EXPECT_TRUE(pause->isPaused());
}

TEST_F(PauseSettingsTest, RestartLevelReloadsTheLevelAndResumes) {
    PressPlay();
    Play("joystick 0 1 1");
    Play(std::string("back\nwait 0.1\ntap ") + kBox + "Restart Level");
    EXPECT_FALSE(pause->isPaused());
    EXPECT_FALSE(lifecycle->gamePaused());
    // The pause ends with the tap itself, but the reload gets these frames to finish before the
    // scene is looked up.
    Play("wait 0.2");
    EXPECT_NE(app.world().GetSceneByName("level1"), nullptr);
    EXPECT_TRUE(PauseButtonShown());
}

TEST_F(PauseSettingsTest, SettingsScreenSavesEachChoiceAndAppliesIt) {
    PressPlay();
    Play(std::string("back\nwait 0.1\ntap ") + kBox + "Settings\nwait 0.1");
    const std::string s = kSettings;
    // One tap moves a volume by 10. Two downs take the music from 60 to 40, and one up takes the
    // effects from 80 to 90.
    Play("tap " + s + "Music/Down\ntap " + s + "Music/Down\ntap " + s + "Effects/Up\n" + "tap " + s +
         "Vibration/Button\ntap " + s + "Left-handed/Button\ntap " + s + "Joystick size/Button\ntap " + s +
         "Reduced motion/Button\nwait 0.1");
    auto& prefs = app.prefs();
    EXPECT_EQ(prefs.GetInt(GameSettings::kMusicVolume), GameSettings::kDefaultMusicVolume - 20);
    EXPECT_EQ(prefs.GetInt(GameSettings::kEffectsVolume), GameSettings::kDefaultEffectsVolume + 10);
    // The fallback of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(prefs.GetInt(GameSettings::kHaptics, -1), 0);
    EXPECT_EQ(prefs.GetInt(GameSettings::kLeftHanded), 1);
    EXPECT_EQ(prefs.GetInt(GameSettings::kJoystickSize), static_cast<int>(JoystickSize::Large));
    EXPECT_EQ(prefs.GetInt(GameSettings::kReducedMotion), 1);

    // The choices must reach the live devices as well as the store: the saved 40 becomes 0.4 in
    // the mixer.
    auto& mixer = app.world().Module<Engine::Audio::Sound>().mixer();
    EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.9f);
    EXPECT_FALSE(app.haptics().enabled());
    EXPECT_TRUE(app.joystick().onRightSide);
    EXPECT_FLOAT_EQ(app.joystick().radiusFraction, GameSettings::JoystickRadiusFraction(JoystickSize::Large));
    EXPECT_FLOAT_EQ(settings->cameraMoveScale(), GameSettings::kReducedMotionScale);

    // The values read on the screen, and the back button leaves it.
    Engine::Scene& main = *app.world().GetSceneByName("main");
    auto label = [&](const std::string& path) { return main.Find(s + path)->GetComponent<Engine::Text>()->text(); };
    EXPECT_EQ(label("Music/Value"), "40%");
    EXPECT_EQ(label("Vibration/Button/Label"), "Off");
    EXPECT_EQ(label("Joystick size/Button/Label"), "Large");
    Play("tap " + s + "Back\nwait 0.1");
    EXPECT_FALSE(settingsScreen->isOpen());
    EXPECT_TRUE(pause->isPaused());
}

TEST(GameSettingsTest, StoredValuesOutOfRangeAreClampedWithAWarningAndSavedCorrected) {
    struct Case {
        const char* key;
        int stored;
        int expected;
    };
    // Each stored value lies outside its range and must land on the nearest end: volumes run from
    // 0 to 100, switches from 0 to 1 and the joystick size from 0 to 2. So 250 becomes 100, -5
    // becomes 0 and size 7 becomes 2.
    const Case cases[] = {
        {GameSettings::kMusicVolume, 250, 100},  {GameSettings::kMusicVolume, -5, 0},
        {GameSettings::kEffectsVolume, 101, 100}, {GameSettings::kHaptics, 2, 1},
        {GameSettings::kLeftHanded, -1, 0},       {GameSettings::kJoystickSize, 7, 2},
        {GameSettings::kReducedMotion, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // World, prefs and log are new for each case, so only one key is stored and exactly one
        // warning can be expected.
        Engine::World world;
        Engine::MemoryPrefs prefs;
        prefs.SetInt(c.key, c.stored);
        // Has to exist before Attach, which is where the stored values are read and the warnings
        // given.
        Engine::LogCapture log;
        GameSettings settings(world);
        // Only the store matters here, so the sound, joystick and haptics are left null.
        settings.Attach(&prefs, nullptr, nullptr, nullptr);
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_NE(log.Warnings()[0].find(c.key), std::string::npos) << log.Warnings()[0];
        EXPECT_EQ(prefs.GetInt(c.key), c.expected);
        log.Clear();
        // A second object over the same prefs plays the part of the next start. It finds the
        // corrected value and has nothing to warn about.
        GameSettings again(world);
        again.Attach(&prefs, nullptr, nullptr, nullptr);
        EXPECT_TRUE(log.Warnings().empty()) << "told once";
    }
}

TEST(GameSettingsTest, DefaultsWithoutAStoreAndSettersClamp) {
    Engine::World world;
    Engine::MemoryPrefs prefs;
    Engine::ScreenJoystick stick;
    Engine::RecordingHaptics haptics;
    auto& sound = world.Module<Engine::Audio::Sound>();
    GameSettings settings(world);
    Engine::LogCapture log;
    // Attach applies the defaults to the devices at once, though it stores none of them.
    settings.Attach(&prefs, &sound, &stick, &haptics);
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_FALSE(prefs.HasKey(GameSettings::kMusicVolume)) << "defaults are not written until chosen";
    EXPECT_FLOAT_EQ(sound.mixer().musicVolume(), GameSettings::kDefaultMusicVolume / 100.f);
    EXPECT_TRUE(haptics.enabled());
    EXPECT_FALSE(stick.onRightSide);

    // Both values are out of range and are clamped before they are saved: 130 becomes 100 and -20
    // becomes 0.
    settings.SetMusicVolume(130);
    settings.SetEffectsVolume(-20);
    EXPECT_EQ(prefs.GetInt(GameSettings::kMusicVolume), 100);
    EXPECT_EQ(prefs.GetInt(GameSettings::kEffectsVolume), 0);
    EXPECT_FLOAT_EQ(sound.mixer().effectsVolume(), 0.f);
    // The setting reaches the haptics object attached above, so the pulse asked for next must not
    // be counted.
    settings.SetHaptics(false);
    haptics.MediumPulse();
    EXPECT_EQ(haptics.pulses(), 0) << "switched off, no pulse is given";
}

}  // namespace
