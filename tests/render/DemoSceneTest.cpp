/*
 * Judges the demo scene's picture by the share of pixels of expected colours inside fixed boxes,
 * with no stored reference image. One helper holds those checks and two routes feed it: the built
 * program, run as a child process that writes a PNG, and a world ticked and drawn inside the test
 * process. The second route also has the renderer's counters and the UI layout at hand, so it
 * checks batching and text placement too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RenderTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/ImageFile.h"
#include "support/ScratchDir.h"

using namespace RenderTest;

namespace {

// What a player must see in the demo, in any screenshot of it: sky above, ground below, the
// walking character (blue shirt) in the middle, and the hint line at the bottom.
void ExpectDemoLooksRight(const Render::PixelImage& img) {
    // The boxes below are absolute pixels, with y counted down from the top, so they hold only at
    // this size. A fatal failure here leaves just this helper; the calling test carries on.
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    EXPECT_GT(Fraction(img, 0, 2, 720, 20, IsSky), 0.9f) << "sky along the top";
    EXPECT_GT(Fraction(img, 0, 1245, 720, 30, IsGrass), 0.6f) << "grass along the bottom";
    // Channels are compared with each other as well as with fixed levels: (60, 120, 200) passes,
    // while grey (200, 200, 200) fails because blue must lead red by more than 60.
    auto shirt = [](Rgb c) { return c.b > 140 && c.b > c.r + 60 && c.g > c.r + 10 && c.g < c.b; };
    auto skin = [](Rgb c) { return c.r > 170 && c.g > 110 && c.b > 70 && c.r > c.b + 40 && c.g < c.r; };
    EXPECT_GT(Fraction(img, 280, 520, 160, 240, shirt), 0.01f) << "the character's shirt near the centre";
    EXPECT_GT(Fraction(img, 280, 520, 160, 240, skin), 0.003f)
        << "the character's face and hands near the centre";
    // The hint: white letters on a dark panel centred at the bottom.
    auto white = [](Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; };
    auto dark = [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 100; };
    EXPECT_GT(Fraction(img, 160, 1170, 400, 50, white), 0.04f) << "the hint's letters";
    EXPECT_GT(Fraction(img, 160, 1170, 400, 50, dark), 0.3f) << "the hint's panel";
}

#ifdef BLOCKSTEAD_APP
TEST(DemoScreenshot, TheAppRendersTheDemoOffscreenIntoAPng) {
    ScratchDir scratch{"blockstead-demo-shot"};
    const std::filesystem::path dir = scratch.path();
    const std::filesystem::path png = dir / "demo.png";
    // Unsetting both display variables and emptying SDL's driver choice keeps the desktop running
    // the tests from influencing the child. Its output goes to a file that the failure message can
    // point to.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= '") +
                                BLOCKSTEAD_APP + "' --scene demo --screenshot '" + png.string() +
                                "' --frames 45 --data-dir '" + (dir / "data").string() + "' --assets '" +
                                BLOCKSTEAD_TEST_ASSETS + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "out.txt");
    Render::PixelImage img;
    std::string error;
    ASSERT_TRUE(Render::ReadPng(png, img, error)) << error;
    ExpectDemoLooksRight(img);
}
#endif

class DemoScene : public GlTest {};

TEST_F(DemoScene, DrawsInAFewBatchedCallsWithTheHintWhereTheUiModelPutsIt) {
    Engine::World world(1);
    auto& assets = world.Module<Engine::Assets>();
    assets.SetRoot(BLOCKSTEAD_TEST_ASSETS);
    assets.UseAsSceneSource();
    Engine::Screen::Of(world).SetSize(720, 1280);
    world.LoadSceneAsync("demo");
    // 45 ticks make 0.75 s of play, the same frame count the screenshot test asks for.
    for (int i = 0; i < 45; ++i) world.Tick(1.f / 60.f);
    ASSERT_NE(world.GetSceneByName("demo"), nullptr);

    Render::Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    Render::PixelImage img = Draw(renderer, world, 720, 1280);
    ExpectDemoLooksRight(img);
    const auto& stats = renderer.stats();
    EXPECT_GT(stats.instances, 100);
    EXPECT_LE(stats.drawCalls, 16) << "one call per mesh kind, not per object";

    // The hint's letters sit inside the rectangle the UI model gives its text.
    Engine::GameObject* hint = world.GetSceneByName("demo")->Find("HUD/Safe Area/Hint Panel/Hint");
    ASSERT_NE(hint, nullptr);
    Engine::Rect r = hint->GetComponent<Engine::RectTransform>()->screenRect();
    // UI rectangles measure y up from the bottom, image rows run down from the top. A rectangle at
    // y 80 with height 40 starts at row 1280 - 120 = 1160.
    const int top = static_cast<int>(1280 - (r.y + r.height));
    auto white = [](Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; };
    EXPECT_GT(Fraction(img, static_cast<int>(r.x), top, static_cast<int>(r.width), static_cast<int>(r.height),
                       white),
              0.01f);
}

}  // namespace
