#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "characters/CharacterController.h"
#include "data/IPlayerDataController.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "game/Building.h"
#include "game/ISceneController.h"
#include "game/LevelEvents.h"
#include "support/LevelScenario.h"
#include "world/BuildingView.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::Character::CharacterController;
using Game::Scripts::InteractiveObjects::Building;

// The real game, headless: each event of play asks for its effect by name, and nothing else does.
class SoundControllerTest : public ::testing::Test, protected GameTest::LevelScenario {
protected:
    std::map<std::string, int> before;

    void Launch(const std::function<void(Engine::Prefs&)>& save = {}) {
        if (save) GameTest::WriteSave(Scratch(), save);
        ASSERT_NO_FATAL_FAILURE(Start(Options(Scratch())));
        Frames(5);
        Mark();
    }
    void Mark() {
        before.clear();
        for (const auto& [name, n] : app.world().Module<Engine::Audio::Sound>().playCounts()) before[name] = n;
    }
    // The effects asked for since the last Mark.
    std::map<std::string, int> Played() {
        std::map<std::string, int> out;
        for (const auto& [name, n] : app.world().Module<Engine::Audio::Sound>().playCounts())
            if (n > before[name]) out[name] = n - before[name];
        Mark();
        return out;
    }
    using Counts = std::map<std::string, int>;
};

TEST_F(SoundControllerTest, StartingALevelIsQuietEvenWithBuildingsRestoredComplete) {
    Launch([](Engine::Prefs& p) { p.SetInt("0Blacksmith", 1); });
    int restored = 0;
    for (auto* v : Level().FindObjectsOfType<Game::Scripts::InteractiveObjects::BuildingView>(true))
        restored += v->isDone;
    ASSERT_EQ(restored, 1) << "the blacksmith stands finished";
    EXPECT_EQ(Played(), Counts{});
    Frames(60);
    EXPECT_EQ(Played(), Counts{}) << "standing still makes no sound but the music";
}

TEST_F(SoundControllerTest, EachEventOfPlayAsksForItsEffect) {
    Launch();
    auto* events = Main().Resolve<Harrowmede::Infrastructure::LevelEvents>();
    auto* data = Main().Resolve<Game::Infrastructure::IPlayerDataController>();
    ASSERT_TRUE(events && data);

    data->IncrementMoney(3);
    EXPECT_EQ(Played(), (Counts{{"coin", 1}}));
    data->IncrementMoney(-1);
    EXPECT_EQ(Played(), (Counts{{"pay", 1}}));

    events->OnBuildingComplete().OnNext(Building::Blacksmith);
    EXPECT_EQ(Played(), (Counts{{"build_complete", 1}}));

    // A tree takes an axe's hit and rings for a pick; a rock the other way round.
    using Game::Scripts::Craft::ToolType;
    using Game::Scripts::InteractiveObjects::ResourcePropsElement;
    std::map<ToolType, ResourcePropsElement*> props;
    for (auto* p : Level().FindObjectsOfType<ResourcePropsElement>())
        if (p->HP > 0) props.emplace(p->effectiveType, p);
    ASSERT_TRUE(props.count(ToolType::Axe));
    props[ToolType::Axe]->GetDamage(1, ToolType::Pick, nullptr);
    EXPECT_EQ(Played(), Counts{}) << "a hit the prop refuses is silent";
    props[ToolType::Axe]->GetDamage(1, ToolType::Axe, nullptr);
    EXPECT_EQ(Played(), (Counts{{"chop", 1}}));
    Frames(240);  // the pickups fly to the player
    EXPECT_GE(Played()["pickup"], 1);

    // A spawned enemy: its hits, not its set-up or its heals, and its death.
    Engine::GameObject& zombie = Level().CreateObject("Zombie");
    auto& enemy = zombie.AddComponent<CharacterController>();
    enemy.SetupDefaultData();
    events->OnEnemiesActivate().OnNext();
    enemy.SetupCustomData(Game::Scripts::Character::CharacterData{20, 5, 20, 5, 0});
    enemy.Heal(3, Game::Scripts::InteractiveObjects::HealType::HP);
    EXPECT_EQ(Played(), Counts{});
    enemy.GetDamage(5, ToolType::Sword, nullptr);
    events->OnEnemiesActivate().OnNext();  // another spawn: the same enemy is not subscribed twice
    enemy.GetDamage(5, ToolType::Sword, nullptr);
    EXPECT_EQ(Played(), (Counts{{"zombie_hit", 2}}));
    enemy.GetDamage(100, ToolType::Sword, nullptr);
    EXPECT_EQ(Played()["zombie_death"], 1);

    // Any button, through the event system.
    Engine::Button* someButton = nullptr;
    for (auto* b : app.world().GetSceneByName("main")->FindObjectsOfType<Engine::Button>())
        if (b->IsInteractable() && !someButton) someButton = b;
    ASSERT_NE(someButton, nullptr);
    someButton->OnPointerClick(Engine::PointerEventData{});
    EXPECT_EQ(Played()["button"], 1);

    // Through the portal: the level number moves on. A restart of the same level is no portal.
    auto* scenes = Main().Resolve<Game::Infrastructure::ISceneController>();
    scenes->Restart();
    Frames(3);
    EXPECT_EQ(Played().count("portal"), 0u);
    scenes->NextLevel();
    Frames(3);
    EXPECT_EQ(Played()["portal"], 1);
}

}  // namespace
