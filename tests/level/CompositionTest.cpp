#include "enemies/EnemySpawner.h"
#include "helpers/HelpersSpawner.h"
#include "support/LevelTestWorld.h"
#include "ui/Arrow.h"
#include "ui/UIMenuScreen.h"

namespace {

// Main and level scenes whose installers must find objects that start inactive, and levels whose
// spawners are their own while the main scene's services carry over.
class CompositionTest : public LevelTestWorld {
protected:
    void SetUp() override {
        LevelTestWorld::SetUp();
        WriteScene("main", R"({"objects": [
            {"name": "Services", "components": [{"type": "MenuSceneInstaller"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Menu", "active": false, "components": [{"type": "RectTransform"},
                    {"type": "CanvasGroup"}, {"type": "UIMenuScreen", "cg": "Canvas/Menu"}]}]}]})");
        for (const char* name : {"A", "B"})
            WriteScene(name, R"({"objects": [{"name": "Level", "components": [{"type": "LevelSceneInstaller"}],
                "children": [{"name": "Pointer", "active": false, "components": [{"type": "Arrow"}]}]}]})");
    }
    Engine::Container& Level() { return *world.activeScene()->container(); }
};

TEST_F(CompositionTest, InactiveObjectsAreFoundAndEachLevelGetsItsOwnSpawners) {
    StartGame();
    Tick();
    ASSERT_EQ(LevelScenes(), std::vector<std::string>{"A"});
    EXPECT_NE(Main().Resolve<Game::UI::UIMenuScreen>(), nullptr);
    EXPECT_NE(Level().Resolve<Game::Scripts::UI::Arrow>(), nullptr);
    using namespace Game::Scripts::InteractiveObjects;
    auto* enemies = Level().Resolve<IEnemySpawner>();
    auto* helpers = Level().Resolve<IHelpersSpawner>();
    ASSERT_NE(enemies, nullptr);
    ASSERT_NE(helpers, nullptr);
    auto* inventory = &Inventory();
    auto* menu = Main().Resolve<Game::UI::UIMenuScreen>();

    Scenes().NextLevel();
    Tick();
    ASSERT_EQ(LevelScenes(), std::vector<std::string>{"B"});
    EXPECT_EQ(world.GetSceneByName("A"), nullptr);
    // The old level's container went with its scene; the new one made its own (an address alone
    // cannot tell them apart, the allocator may hand the same one out again).
    EXPECT_NE(Level().Resolve<IEnemySpawner>(), nullptr);
    EXPECT_NE(Level().Resolve<IHelpersSpawner>(), nullptr);
    EXPECT_NE(world.activeScene()->container(), nullptr);
    EXPECT_NE(Level().Resolve<Game::Scripts::UI::Arrow>(), nullptr);
    EXPECT_EQ(&Inventory(), inventory);
    EXPECT_EQ(Main().Resolve<Game::UI::UIMenuScreen>(), menu);
}

}  // namespace
