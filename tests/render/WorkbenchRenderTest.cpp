#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RenderTestSupport.h"
#include "app/HeadlessInput.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "render/ImageFile.h"
#include "ui/UIScreen.h"
#include "support/LevelScenario.h"

using namespace RenderTest;

namespace {

// The real game on a fresh save, its workbench opened from the HUD and played with one finger, drawn
// the way the window draws it. BLOCKSTEAD_SHOTS=DIR also writes each picture there to look at.
class WorkbenchRender : public GlTest, protected GameTest::LevelScenario {
protected:
    static constexpr int kW = 720, kH = 1280;
    Render::Renderer renderer;

    void SetUp() override {
        GlTest::SetUp();
        App::AppOptions options = Options(Scratch());
        options.width = kW;
        options.height = kH;
        ASSERT_NO_FATAL_FAILURE(Start(options));
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
        Frames(60);
        PressPlay();
    }

    Engine::Vector2 PointOf(const std::string& path) {
        App::HeadlessInput input(app);
        Engine::Vector2 p;
        std::string error;
        EXPECT_TRUE(input.ScreenPointOf(path, p, error)) << error;
        return p;
    }
    // Presses on `from` and slides to `to` without lifting.
    void Hold(const std::string& from, Engine::Vector2 to) {
        auto& events = app.world().Module<Engine::EventSystem>();
        const Engine::Vector2 a = PointOf(from);
        events.PointerDown(0, a);
        Frames(1);
        for (int i = 1; i <= 8; ++i) {
            events.PointerMove(0, a + (to - a) * (static_cast<float>(i) / 8.f));
            Frames(1);
        }
    }
    void Lift(Engine::Vector2 at) {
        app.world().Module<Engine::EventSystem>().PointerUp(0, at);
        Frames(1);
    }
    Render::PixelImage Shot(const char* name) {
        Render::PixelImage img = Draw(renderer, app.world(), kW, kH);
        if (const char* dir = std::getenv("BLOCKSTEAD_SHOTS")) {
            std::string error;
            EXPECT_TRUE(Render::WritePng(std::filesystem::path(dir) / name, img, error)) << error;
        }
        return img;
    }
    // Image rows run from the top; screen points from the bottom.
    static int Row(float screenY) { return kH - 1 - static_cast<int>(screenY); }
};

// The preview's backdrop colour, as the preview camera clears to it.
bool IsPreviewSky(Rgb c) {
    return c.b > 150 && c.b > c.r + 20 && c.g > c.r;
}

TEST_F(WorkbenchRender, ToolWorkbenchShowsItsPreviewAndTheDraggedItemAtTheFinger) {
    const std::string bench = "Canvas/UIToolCraftScreen/Panel/";
    Tap("Canvas/UIHUD/Safe Area/Inventory");
    Frames(40);
    const Engine::Vector2 preview = PointOf(bench + "Preview Frame/Preview");
    Render::PixelImage open = Shot("tool-open.png");
    // The small 3D view: its sky fills most of the frame, with the character standing in it.
    const int px = static_cast<int>(preview.x), py = Row(preview.y);
    EXPECT_GT(Fraction(open, px - 150, py - 150, 300, 300, IsPreviewSky), 0.4f);
    EXPECT_LT(Fraction(open, px - 150, py - 150, 300, 300, IsPreviewSky), 0.95f) << "someone stands in it";

    Tap(bench + "Templates/Axe");  // a tap is no drag: nothing lands
    Hold(bench + "Templates/Axe", PointOf(bench + "Workbench/Tool Slot"));
    Lift(PointOf(bench + "Workbench/Tool Slot"));
    const Engine::Vector2 finger = PointOf(bench + "Workbench") + Engine::Vector2{60, 20};
    Hold(bench + "Resources/Resource 0", finger);
    Render::PixelImage dragging = Shot("tool-mid-drag.png");
    // The wood's copy rides under the finger, over the workbench's brown panel.
    auto woodish = [](Rgb c) { return c.r > 120 && c.g > 70 && c.b < 90 && c.r > c.b + 50; };
    EXPECT_GT(Fraction(dragging, static_cast<int>(finger.x) - 30, Row(finger.y) - 30, 60, 60, woodish), 0.1f);
    Lift(finger);
    Frames(70);
    Render::PixelImage verdict = Shot("tool-good-verdict.png");
    // Green verdict on the resource slot.
    const Engine::Vector2 slot = PointOf(bench + "Workbench/Resource Slot");
    auto green = [](Rgb c) { return c.g > 120 && c.g > c.r + 50 && c.g > c.b + 50; };
    EXPECT_GT(Fraction(verdict, static_cast<int>(slot.x) - 40, Row(slot.y) - 40, 80, 80, green), 0.1f);
    // The craft: the preview swings the new axe and the workbench is empty again.
    Tap(bench + "Craft");
    Frames(20);
    Render::PixelImage crafted = Shot("tool-crafted.png");
    EXPECT_LT(Fraction(crafted, static_cast<int>(slot.x) - 40, Row(slot.y) - 40, 80, 80, green), 0.01f);
}

TEST_F(WorkbenchRender, ArmourWorkbenchMidDragAfterAGoodVerdictAndWornAfterTheCraft) {
    const std::string bench = "Canvas/UIArmorCraftScreen/Panel/";
    Engine::Scene& main = *app.world().GetSceneAt(0);
    auto* inventory = main.container()->Resolve<Game::Scripts::IInventoryController>();
    ASSERT_TRUE(inventory);
    const auto* iron = Game::Configs::InventoryConfig{}.ResourceByName("Iron");
    for (const auto* r : main.container()->Resolve<const Game::Configs::InventoryConfig>()->craftResources)
        if (r->name == "Iron") iron = r;
    ASSERT_TRUE(iron);
    for (int i = 0; i < 5; ++i) inventory->AddItem(iron);
    // The forge opens this screen while the player stands in it.
    for (auto* s : main.FindObjectsOfType<Game::UI::UIScreen>(true))
        if (s->gameObject().name() == "UIArmorCraftScreen") s->OpenScreen();
    Frames(40);
    Hold(bench + "Templates/Head", PointOf(bench + "Workbench/Tool Slot"));
    Lift(PointOf(bench + "Workbench/Tool Slot"));
    const Engine::Vector2 finger = PointOf(bench + "Workbench") + Engine::Vector2{60, 20};
    Hold(bench + "Resources/Resource 1", finger);
    Shot("armour-mid-drag.png");
    Lift(finger);
    Frames(70);
    Render::PixelImage verdict = Shot("armour-good-verdict.png");
    const Engine::Vector2 slot = PointOf(bench + "Workbench/Resource Slot");
    auto green = [](Rgb c) { return c.g > 120 && c.g > c.r + 50 && c.g > c.b + 50; };
    EXPECT_GT(Fraction(verdict, static_cast<int>(slot.x) - 40, Row(slot.y) - 40, 80, 80, green), 0.1f);

    const Engine::Vector2 preview = PointOf(bench + "Preview Frame/Preview");
    auto ironGrey = [](Rgb c) {
        return c.r > 70 && c.r < 140 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8;
    };
    const int px = static_cast<int>(preview.x), py = Row(preview.y);
    const float before = Fraction(verdict, px - 150, py - 150, 300, 300, ironGrey);
    Tap(bench + "Craft");
    Frames(60);
    Render::PixelImage worn = Shot("armour-crafted.png");
    EXPECT_GT(Fraction(worn, px - 150, py - 150, 300, 300, ironGrey), before + 0.01f) << "the helmet shows";
}

}  // namespace
