/*
 * Walks one level from play to the pause screen to the settings screen, once for each safe area in
 * the list at the end. SetUp starts the level, applies the safe area and presses play; the test
 * then checks each state twice, by the layout rectangles of its active buttons and by the colours
 * in a drawn picture. The steps depend on each other: settings is opened by a button of the pause
 * screen, which is itself opened by the back action.
 */
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "RenderTestSupport.h"
#include "engine/di/Container.h"
#include "engine/input/AppLifecycle.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelEvents.h"
#include "render/ImageFile.h"
#include "ui/UIPauseScreen.h"
#include "ui/UISettingsScreen.h"
#include "support/LevelScenario.h"

namespace {

namespace fs = std::filesystem;
using RenderTest::Fraction;
using RenderTest::Rgb;

// A 720x1280 phone is drawn at twice the 160-dpi baseline: 48 dp is 96 pixels.
constexpr float kMinButton = 96.f;

struct Notches {
    const char* name;
    Engine::ScreenRect safe;  // bottom-left origin
};
// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Notches& n, std::ostream* os) { *os << n.name; }

// The pause and settings screens over the first level, on a plain screen and on phones with cut-outs.
// Set BLOCKSTEAD_SHOTS to a folder to keep the pictures.
class PauseRender : public RenderTest::GlTest,
                    public ::testing::WithParamInterface<Notches>,
                    protected GameTest::LevelScenario {
protected:
    Render::Renderer renderer;

    void SetUp() override {
        RenderTest::GlTest::SetUp();
        // A fatal failure inside Start returns only from Start, so the wrapper is what ends SetUp
        // here as well.
        ASSERT_NO_FATAL_FAILURE(Start(Options(Scratch())));
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
        Engine::Screen::Of(app.world()).SetSafeArea(GetParam().safe);
        Frames(10);
        PressPlay();
        Frames(10);
    }

    // The picture is drawn and returned whether or not it is kept. The parameter's name goes into
    // the file name, as in pause-notch.png, so the runs don't overwrite each other's pictures.
    Render::PixelImage Shot(const std::string& name) {
        Render::PixelImage image = Draw(renderer, app.world(), 720, 1280);
        if (const char* keep = std::getenv("BLOCKSTEAD_SHOTS")) {
            std::string error;
            EXPECT_TRUE(Render::WritePng(fs::path(keep) / (name + "-" + GetParam().name + ".png"), image, error))
                << error;
        }
        return image;
    }
    // Every button of the screen that can be touched now is thumb-sized and clear of the cut-outs.
    void ExpectButtonsReachable(Engine::Component& screen, int expected) {
        const Engine::ScreenRect safe = Engine::Screen::Of(app.world()).safeArea();
        // Counting matters as much as measuring: with no active button the loop checks nothing,
        // and only the final comparison would notice. An expected count of 0 asserts that the
        // buttons are hidden.
        int seen = 0;
        for (Engine::Button* b : screen.gameObject().GetComponentsInChildren<Engine::Button>()) {
            if (!b->gameObject().activeInHierarchy()) continue;
            ++seen;
            const Engine::Rect r = b->GetComponent<Engine::RectTransform>()->screenRect();
            SCOPED_TRACE(b->gameObject().Path());
            EXPECT_GE(r.width, kMinButton);
            EXPECT_GE(r.height, kMinButton);
            EXPECT_GE(r.x, safe.x);
            EXPECT_GE(r.y, safe.y);
            // The right and top edges are sums of floats and get half a pixel of slack; the left
            // and bottom edges get none.
            EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f);
            EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f);
        }
        EXPECT_EQ(seen, expected);
    }
    // Layout counts y from the bottom but image rows run from the top, so the box starts at row
    // 1280 - y - height: a rectangle at y 48 and 96 high starts at row 1136. The 1280 must match
    // the height drawn in Shot.
    static float Share(const Render::PixelImage& img, Engine::Rect r, bool (*test)(Rgb)) {
        return Fraction(img, static_cast<int>(r.x), static_cast<int>(1280 - r.y - r.height),
                        static_cast<int>(r.width), static_cast<int>(r.height), test);
    }
    static bool Cream(Rgb c) { return c.r > 200 && c.g > 190 && c.b > 160; }
    static bool Dark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }
};

TEST_P(PauseRender, PauseAndSettingsDrawInsideTheSafeAreaWithThumbSizedButtons) {
    auto& pause = *Main().Resolve<Game::UI::UIPauseScreen>();
    auto& settings = *Main().Resolve<Game::UI::UISettingsScreen>();
    auto* pauseButton = app.world().GetSceneByName("main")->FindObjectOfType<Game::UI::UIPauseButton>();
    ASSERT_NE(pauseButton, nullptr);
    ExpectButtonsReachable(*pauseButton, 1);
    Render::PixelImage playing = Shot("playing");
    const Engine::Rect button = pauseButton->button->GetComponent<Engine::RectTransform>()->screenRect();
    EXPECT_GT(Share(playing, button, Dark), 0.1f) << "the pause button is drawn";

    Engine::AppLifecycle::Of(app.world()).Back();
    Frames(2);
    ASSERT_TRUE(pause.isPaused());
    ExpectButtonsReachable(pause, 3);
    ExpectButtonsReachable(*pauseButton, 0);
    Render::PixelImage paused = Shot("pause");
    Engine::GameObject* box = pause.gameObject().Find("Panel/Safe Area/Box");
    EXPECT_GT(Share(paused, box->GetComponent<Engine::RectTransform>()->screenRect(), Cream), 0.3f);

    pause.settingsButton->onClick.Invoke();
    Frames(2);
    ASSERT_TRUE(settings.isOpen());
    ExpectButtonsReachable(settings, 2 * 2 + 4 + 1);
    Render::PixelImage shown = Shot("settings");
    box = settings.gameObject().Find("Safe Area/Box");
    EXPECT_GT(Share(shown, box->GetComponent<Engine::RectTransform>()->screenRect(), Cream), 0.3f);
}

// The safe height is what remains after the bottom and top margins: for "notch" 1280 - 48 - 96 =
// 1136, so the clear part runs from y 48 to 1184. The names become part of the test names, so they
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Phones, PauseRender,
                         ::testing::Values(Notches{"plain", {0, 0, 720, 1280}},
                                           // A notch and a rounded top, a gesture bar at the bottom.
                                           Notches{"notch", {0, 48, 720, 1280 - 48 - 96}},
                                           // Cut-outs on every side (a phone held in a case).
                                           Notches{"cutouts", {40, 60, 720 - 80, 1280 - 60 - 130}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
