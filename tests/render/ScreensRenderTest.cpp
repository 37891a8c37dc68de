#include <cstdlib>
#include <filesystem>
#include <string>

#include "RenderTestSupport.h"
#include "characters/CharacterController.h"
#include "engine/assets/Assets.h"
#include "engine/graphics/Camera.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/input/Screen.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/LevelEvents.h"
#include "render/ImageFile.h"
#include "ui/CharacterInfoBar.h"
#include "ui/ToolPanel.h"
#include "ui/UIGamePlayScreen.h"
#include "ui/UIGoldFactoryScreen.h"
#include "ui/UIMarketScreen.h"
#include "ui/UISpecialShopScreen.h"
#include "support/LevelScenario.h"

namespace {

namespace fs = std::filesystem;
using RenderTest::Fraction;
using RenderTest::Rgb;

// The real game's screens drawn over the first level at phone size. Set BLOCKSTEAD_SHOTS to a folder
// to keep the pictures.
class ScreensRender : public RenderTest::GlTest, protected GameTest::LevelScenario {
protected:
    Render::Renderer renderer;

    void SetUp() override {
        RenderTest::GlTest::SetUp();
        // A player some way in: coins, some of every resource, an axe and a sword, a chestplate.
        GameTest::WriteSave(Scratch(), [](Engine::Prefs& p) {
            p.SetInt("Money", 250);
            p.SetString("InventoryData0",
                        R"({"items":[0,0,0,0,0,0,0,1,1,1,1,1,2,2,3,4,5],"tools":[0,2],"armor":[1],"currentTool":0})");
        });
        ASSERT_NO_FATAL_FAILURE(Start(Options(Scratch())));
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
        Frames(30);
        PressPlay();
    }

    Engine::Rect RectOf(Engine::Component& c, const std::string& path = "") {
        Engine::GameObject* o = path.empty() ? &c.gameObject() : c.gameObject().Find(path);
        return o->GetComponent<Engine::RectTransform>()->screenRect();
    }
    Render::PixelImage Shot(const char* name) {
        Render::PixelImage image = Draw(renderer, app.world(), 720, 1280);
        if (const char* keep = std::getenv("BLOCKSTEAD_SHOTS")) {
            std::string error;
            EXPECT_TRUE(Render::WritePng(fs::path(keep) / (std::string(name) + ".png"), image, error))
                << error;
        }
        return image;
    }
    // The share of a screen rectangle (bottom-left origin) whose pixels pass the test.
    static float Share(const Render::PixelImage& img, Engine::Rect r, bool (*test)(Rgb)) {
        return Fraction(img, static_cast<int>(r.x), static_cast<int>(1280 - r.y - r.height),
                        static_cast<int>(r.width), static_cast<int>(r.height), test);
    }
    static bool Cream(Rgb c) { return c.r > 200 && c.g > 190 && c.b > 160; }
    static bool Dark(Rgb c) { return c.r < 80 && c.g < 80 && c.b < 90; }
    static bool Red(Rgb c) { return c.r > 180 && c.g < 110 && c.b < 110; }
    static bool Blue(Rgb c) { return c.b > 180 && c.r < 120; }
};

TEST_F(ScreensRender, TheHudTheGameplayScreenAndEveryShopDrawWhereTheyAreLaidOut) {
    Frames(60);  // the coin count has landed
    Render::PixelImage hud = Shot("hud-level1");
    auto* gameplay = Main().Resolve<Game::UI::UIGamePlayScreen>();
    ASSERT_NE(gameplay, nullptr);
    Engine::GameObject* coins = app.world().GetSceneByName("main")->Find("Canvas/UIHUD/Safe Area/Coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_GT(Share(hud, coins->GetComponent<Engine::RectTransform>()->screenRect(), Dark), 0.4f);

    // The menu's start button stands in here: the gameplay screen opens with the tool panel and the bar.
    Main().Resolve<Harrowmede::Infrastructure::LevelEvents>()->OnLevelStart().OnNext();
    Frames(60);
    Render::PixelImage play = Shot("gameplay");
    ToolPanel& panel = *Main().Resolve<ToolPanel>();
    EXPECT_EQ(panel.btns.size(), 2u);
    const auto bars =
        gameplay->barRoot->gameObject().GetComponentsInChildren<Game::Scripts::UI::CharacterInfoBar>();
    ASSERT_EQ(bars.size(), 1u);
    Engine::Rect bar = RectOf(*bars[0]);
    bar = {bar.x - 4, bar.y - 4, bar.width + 8, bar.height + 8};
    EXPECT_GT(Share(play, bar, Red), 0.05f) << "health";
    EXPECT_GT(Share(play, bar, Blue), 0.05f) << "armour of the chestplate";

    // A zombie beside the player, both hurt: the zombie's lone health bar over it, the player's
    // armour gone first.
    Engine::GameObject* zombie = Engine::Instantiate(
        app.world(), app.world().Module<Engine::Assets>().PrefabByName("Zombie"),
        bars[0]->target->position() + Engine::Vector3{3, 0, 1}, {});
    ASSERT_NE(zombie, nullptr);
    auto& enemy = *zombie->GetComponent<Game::Scripts::Character::CharacterController>();
    Game::Scripts::UI::CharacterInfoBar* enemyBar = gameplay->AddBar(enemy, true);
    ASSERT_NE(enemyBar, nullptr);
    Engine::Ref<Game::Scripts::UI::CharacterInfoBar> living(enemyBar);
    Frames(1);
    enemy.SetupDefaultData();  // as its spawner does
    enemy.GetDamage(6, Game::Scripts::Craft::ToolType::Sword, nullptr);  // 4 of 10 hit points left
    auto* self = bars[0]->target->gameObject().GetComponent<Game::Scripts::Character::CharacterController>();
    self->GetDamage(7, Game::Scripts::Craft::ToolType::Sword, nullptr);  // 4 armour, then 3 hit points
    Frames(20);
    Render::PixelImage hurt = Shot("bars");
    ASSERT_TRUE(living) << "a hurt zombie keeps its bar";
    EXPECT_GT(Share(hurt, RectOf(*enemyBar), Red), 0.1f) << "the zombie's health";

    // A potion running: the timer shows at the top right, clear of the coins.
    gameplay->ResetBar();
    Frames(60);
    Render::PixelImage potion = Shot("potion-timer");
    EXPECT_GT(Share(potion, RectOf(*gameplay->timer.Get()), Dark), 0.3f);
    EXPECT_FALSE(RectOf(*gameplay->timer.Get())
                     .Contains(coins->GetComponent<Engine::RectTransform>()->screenRect().center()));

    Game::UI::UIScreen* shops[] = {Main().Resolve<Game::UI::UIMarketScreen>(),
                                   Main().Resolve<Game::UI::UIGoldFactoryScreen>(),
                                   Main().Resolve<Game::UI::UISpecialShopScreen>()};
    const char* names[] = {"market", "gold-factory", "potion-shop"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(shops[i], nullptr) << names[i];
        shops[i]->OpenScreen();
        Frames(30);
        Render::PixelImage img = Shot(names[i]);
        EXPECT_GT(Share(img, RectOf(*shops[i], "Safe Area/Panel"), Cream), 0.3f) << names[i];
        shops[i]->CloseScreen();
        Frames(30);
    }
}

// A phone with a notch at the top and a home bar at the bottom: everything the player reads or
// touches keeps inside the part of the screen left clear.
TEST_F(ScreensRender, EveryScreenKeepsClearOfAPhonesNotchAndHomeBar) {
    const Engine::ScreenRect safe{0, 68, 720, 1280 - 68 - 88};
    Engine::Screen::Of(app.world()).SetSafeArea(safe);
    Main().Resolve<Harrowmede::Infrastructure::LevelEvents>()->OnLevelStart().OnNext();
    auto* gameplay = Main().Resolve<Game::UI::UIGamePlayScreen>();
    ASSERT_NE(gameplay, nullptr);
    gameplay->ResetBar();
    auto* market = Main().Resolve<Game::UI::UIMarketScreen>();
    ASSERT_NE(market, nullptr);
    market->OpenScreen();
    Frames(60);
    Shot("market-notched");

    auto inside = [&](Engine::Rect r) {
        return r.x >= safe.x && r.y >= safe.y && r.x + r.width <= safe.x + safe.width &&
               r.y + r.height <= safe.y + safe.height;
    };
    Engine::Scene& main = *app.world().GetSceneByName("main");
    for (const char* path : {"Canvas/UIHUD/Safe Area/Coins", "Canvas/UIHUD/Safe Area/Resources",
                             "Canvas/UIHUD/Safe Area/Inventory", "Canvas/UIGamePlayScreen/Safe Area/Tools",
                             "Canvas/UIMarketScreen/Safe Area/Panel"}) {
        Engine::GameObject* o = main.Find(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_TRUE(inside(o->GetComponent<Engine::RectTransform>()->screenRect())) << path;
    }
    EXPECT_TRUE(inside(RectOf(*gameplay->timer.Get()))) << "the potion timer";

    // All six resource counters are shown; the row wraps rather than run under the pause button.
    auto overlap = [](Engine::Rect a, Engine::Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    if (Engine::GameObject* pause = main.Find("Canvas/UIPauseButton/Safe Area/Pause Button")) {
        const Engine::Rect button = pause->GetComponent<Engine::RectTransform>()->screenRect();
        for (const char* kind : {"Wood", "Rock", "Iron", "Gold", "Diamond", "Netherite"}) {
            Engine::GameObject* cell = main.Find(std::string("Canvas/UIHUD/Safe Area/Resources/") + kind);
            ASSERT_NE(cell, nullptr) << kind;
            EXPECT_TRUE(cell->activeSelf()) << kind;
            EXPECT_FALSE(overlap(cell->GetComponent<Engine::RectTransform>()->screenRect(), button)) << kind;
        }
    }
}

}  // namespace

TEST_F(ScreensRender, ThreeZombieSkinsAreToldApartOnTheFirstLevel) {
    // One zombie of each skin a few steps up the path from the player, as a zone's spawner makes them.
    Engine::Scene* level = app.world().GetSceneByName("level1");
    ASSERT_NE(level, nullptr);
    const Engine::Vector3 player = level->Find("Level/Player Start/Player")->transform().position();
    std::vector<Engine::GameObject*> zombies;
    for (int skin = 0; skin < 3; ++skin) {
        Engine::GameObject* z = Engine::Instantiate(
            app.world(), app.world().Module<Engine::Assets>().PrefabByName("Zombie"),
            player + Engine::Vector3{1.6f * static_cast<float>(skin - 1), 0, 2.5f}, {});
        ASSERT_NE(z, nullptr);
        z->GetComponent<Game::Scripts::Character::CharacterController>()->SetupCustomData(
            {10, 0, 10, 0, skin});
        zombies.push_back(z);
    }
    Frames(3);
    Render::PixelImage shot = Shot("zombies");

    // The middle of each body, averaged over a small square: three clearly different colours.
    Engine::Camera* camera = Engine::Camera::main(app.world());
    ASSERT_NE(camera, nullptr);
    std::vector<Rgb> bodies;
    for (Engine::GameObject* z : zombies) {
        const Engine::Vector3 s =
            camera->WorldToScreenPoint(z->transform().position() + Engine::Vector3{0, 1.05f, 0}, {720, 1280});
        const int cx = static_cast<int>(s.x), cy = 1280 - static_cast<int>(s.y);
        int r = 0, g = 0, b = 0, n = 0;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x) {
                const Rgb c = RenderTest::At(shot, x, y);
                r += c.r, g += c.g, b += c.b, ++n;
            }
        bodies.push_back({r / n, g / n, b / n});
    }
    for (std::size_t i = 0; i < bodies.size(); ++i)
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const int d = std::abs(bodies[i].r - bodies[j].r) + std::abs(bodies[i].g - bodies[j].g) +
                          std::abs(bodies[i].b - bodies[j].b);
            EXPECT_GT(d, 40) << "skins " << i << " and " << j << " look alike: (" << bodies[i].r << ","
                             << bodies[i].g << "," << bodies[i].b << ") (" << bodies[j].r << ","
                             << bodies[j].g << "," << bodies[j].b << ")";
        }
}
