/*
 * Plays one zone of the first level from opening to refill in the running game, driving the player
 * only through the joystick. The zone is opened, its zombies appear and wander, one notices the
 * player, chases and fights, and its death pays coins and brings a replacement. The helpers find
 * the player and the living zombies and look for a straight, unblocked walk between the two. A
 * second game on the same folder then reads back the money, so the first must commit its saves and
 * close before the second starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "characters/MiningController.h"
#include "data/ConfigSet.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "data/PlayerDataController.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemySpawner.h"
#include "enemies/TargetDetector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionShapes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/RectTransform.h"
#include "support/LevelScenario.h"
#include "support/ScratchDir.h"
#include "ui/UIGamePlayScreen.h"
#include "world/BuildingZone.h"

namespace fs = std::filesystem;

namespace {

using Game::Scripts::Character::CharacterController;
using Game::Scripts::Character::EnemyController;
using Game::Scripts::Character::TargetDetector;
using Game::Scripts::InteractiveObjects::EnemySpawner;

constexpr const char* kZone = "World/Area Start/Buildings/Zone Stone";
constexpr const char* kPlayer = "Level/Player Start/Player";

// The real first level on a scratch save, with its own seed.
class ZombieGame : public GameTest::LevelScenario {
public:
    // A fatal assertion leaves only the function it is in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The half second at the end lets the level run
    // before anything is looked up.
    void Launch(const fs::path& data) {
        App::AppOptions options = Options(data);
        options.seed = 5;
        options.admin = false;
        ASSERT_NO_FATAL_FAILURE(Start(options));
        Seconds(0.5f);
    }
    CharacterController& Player() { return *Find(kPlayer).GetComponent<CharacterController>(); }
    // The container hands out the interface, and the cast leads to the concrete class. The check
    // is an EXPECT because the fatal macros cannot be used in a function that returns a value.
    EnemySpawner& Spawner() {
        auto* spawner = dynamic_cast<EnemySpawner*>(
            Level().container()->Resolve<Game::Scripts::InteractiveObjects::IEnemySpawner>());
        EXPECT_NE(spawner, nullptr);
        return *spawner;
    }
    // Builds a new list on each call and leaves out references whose object is gone. The pointers
    // hold only while their objects live, so keep a Ref for a unit that may die while frames run.
    std::vector<CharacterController*> Zombies() {
        std::vector<CharacterController*> out;
        for (const auto& ref : Spawner().enemies())
            if (CharacterController* c = ref.Get()) out.push_back(c);
        return out;
    }
};

// Height is left out, so a difference in ground level or a body thrown upwards does not count as
// distance.
float FlatDistance(Engine::Vector3 a, Engine::Vector3 b) {
    return Engine::Vector2{a.x - b.x, a.z - b.z}.magnitude();
}

// A spot `distance` away from `from`, inside the zone's bounds with nothing solid on the straight walk
// between, or false: the zone's rocks and walls would stop the chase short of the player, and so does
// the seam between two areas' grounds, where a capsule catches on the edge of the next box.
bool ClearApproach(Engine::PhysicsWorld& physics, const Engine::GameObject& self, Engine::Vector3 from,
                   float distance, const Engine::Collider& zone, Engine::Vector3& spot) {
    const Engine::Bounds inside = zone.bounds();
    // Tells whether a body standing at `p` would fit. Extents are half sizes, and one unit is kept
    // free at each edge: with a centre at 0 and an extent of 10, x may run from -9 to 9.
    auto free = [&](Engine::Vector3 p) {
        if (std::abs(p.x - inside.center.x) > inside.extents().x - 1.f ||
            std::abs(p.z - inside.center.z) > inside.extents().z - 1.f)
            return false;
        // A capsule's worth of spheres.
        for (float y : {0.45f, 0.9f, 1.35f}) {
            // Three spheres of radius 0.42 overlap into a column from 0.03 to 1.77 above `p`, so
            // the lowest one stays just clear of the height stood on.
            const auto probe = Engine::Collision::Shape::Sphere(p + Engine::Vector3{0, y, 0}, 0.42f);
            // The starting unit and the player are passed over because they are the two ends of
            // the walk and would block it themselves. Other zombies do count as obstacles.
            for (Engine::Collider* c : physics.colliders())
                if (!c->isTrigger && &c->gameObject() != &self && c->gameObject().name() != "Player" &&
                    c->gameObject().name() != "Ground" &&
                    Engine::Collision::Overlaps(probe, c->CachedWorldShape()))
                    return false;
        }
        return true;
    };
    // Sixteen directions, 22.5 degrees apart, are tried in a fixed order: k = 0 points along +z
    // and k = 4 along +x.
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * Engine::Mathf::PI / 8.f;
        const Engine::Vector3 way{std::sin(a), 0.f, std::cos(a)};
        bool clear = true;
        // Steps of 0.25 are shorter than the sphere radius, so nothing of any width slips between
        // two samples. The walk is tested half a unit past its end to leave room around the spot:
        // for a distance of 10, up to 41 samples from 0.5 to 10.5.
        for (float s = 0.5f; s <= distance + 0.5f && clear; s += 0.25f) clear = free(from + way * s);
        if (clear) {
            spot = from + way * distance;
            return true;
        }
    }
    // With every direction blocked, `spot` keeps the caller's value.
    return false;
}

}  // namespace

TEST(ZombieScenarioTest, AnOpenedZoneFillsWithWanderersOneChasesAndHitsThePlayerWhoKillsItForCoins) {
    // Declared outside both blocks so that the folder outlives the first game and the second finds
    // its save there.
    ScratchDir data{"blockstead-zombies"};
    int moneyAfter = 0;
    {
        ZombieGame game;
        ASSERT_NO_FATAL_FAILURE(game.Launch(data.path()));
        ASSERT_TRUE(game.Zombies().empty()) << "a closed zone holds no zombies";

        // The zone is paid off; its zombies come after the zone's delay.
        auto* zone = game.Find(kZone).GetComponent<Game::Scripts::InteractiveObjects::BuildingZone>();
        ASSERT_NE(zone, nullptr);
        auto* screen = game.Main().Resolve<Game::UI::UIGamePlayScreen>();
        ASSERT_NE(screen, nullptr);
        Engine::Transform& bars = screen->barRoot->transform();
        // The bars are counted against this number, so other children under the same root do not
        // matter.
        const int barsBefore = bars.childCount();
        zone->CompleteBuilding(false);
        int waited = 0;
        // Stops at the first frame that has zombies, so the bar check after it sees the moment
        // before their set-up. 120 frames are two seconds.
        for (; game.Zombies().empty() && waited < 120; ++waited) game.Frames(1);
        ASSERT_FALSE(game.Zombies().empty()) << "no zombies two seconds after the zone opened";
        EXPECT_EQ(bars.childCount(), barsBefore) << "a bar waits for its zombie's own set-up";
        game.Frames(1);
        EXPECT_EQ(bars.childCount(), barsBefore + zone->number);
        game.Seconds(0.5f);
        std::vector<CharacterController*> zombies = game.Zombies();
        ASSERT_EQ(zombies.size(), static_cast<std::size_t>(zone->number));
        const Engine::Vector3 bounds = zone->bounds->transform().position();
        std::vector<Engine::Vector3> before;
        for (CharacterController* z : zombies) {
            EXPECT_LE(std::abs(z->transform().position().x - bounds.x), 13.f);
            EXPECT_LE(std::abs(z->transform().position().z - bounds.z), 13.f);
            // The spawner fills current health from the start value, so this also needs the zone's
            // data to hold the same number in both.
            EXPECT_FLOAT_EQ(z->characterData.CurrentHp, zone->data.CurrentHp);
            before.push_back(z->transform().position());
        }

        // They wander while the player is far away.
        game.Seconds(3);
        for (std::size_t i = 0; i < zombies.size(); ++i) {
            EXPECT_GT(FlatDistance(zombies[i]->transform().position(), before[i]), 0.05f) << "zombie " << i;
            const TargetDetector* seen = zombies[i]->GetComponent<EnemyController>()->playerDetector.Get();
            EXPECT_FALSE(seen && seen->player) << "zombie " << i << " saw a player 40 m away";
        }

        // The player, the wooden sword of the tutorial in hand, is put down ten metres from one of them and walks at it.
        const auto* sword =
            game.app.configs().inventory().FindTool(Game::Scripts::Craft::ToolType::Sword, "Wood");
        ASSERT_NE(sword, nullptr);
        game.Inventory().SetCurrentTool(sword);
        CharacterController* prey = zombies[0];
        // The zombie is destroyed during the fight. From then on this reference reads false, and
        // the raw pointer may only be compared, not followed.
        Engine::Ref<CharacterController> preyRef(prey);
        auto* mind = prey->GetComponent<EnemyController>();
        ASSERT_NE(mind, nullptr);
        TargetDetector* detector = mind->playerDetector.Get();
        ASSERT_NE(detector, nullptr);
        Engine::Transform& player = game.Player().transform();
        Engine::Vector3 spot;
        ASSERT_TRUE(ClearApproach(game.app.world().Module<Engine::PhysicsWorld>(), prey->gameObject(),
                                  prey->transform().position(), 10.f, *zone->bounds, spot));
        player.SetPosition(spot);
        // The detector needs a frame to take in the player's new place.
        game.Frames(1);
        EXPECT_FALSE(detector->player) << "ten metres is outside the detection area";
        const float startHp = game.Player().characterData.CurrentHp;

        int frames = 0;
        // The zombie is still wandering, so the direction is worked out anew each frame. The limit
        // of 600 frames is ten seconds.
        for (; !detector->player && frames < 600; ++frames) {
            const Engine::Vector3 p = player.position(), z = prey->transform().position();
            const Engine::Vector2 toward = Engine::Vector2{z.x - p.x, z.z - p.z}.normalized();
            game.app.joystick().SetKeyAxis(toward);
            game.Frames(1);
        }
        game.app.joystick().SetKeyAxis({});
        ASSERT_TRUE(detector->player) << "the player never got into the detection area";
        EXPECT_EQ(detector->player.Get(), &player);
        // The detector found the player in the last frame; one more lets the controller turn that
        // into a direction.
        game.Frames(1);
        EXPECT_NEAR(mind->currentDirection.magnitude(), 0.5f, 1e-4f) << "the chase goes at half strength";
        {
            const Engine::Vector3 p = player.position(), z = prey->transform().position();
            const Engine::Vector2 toward = Engine::Vector2{p.x - z.x, p.z - z.z}.normalized();
            // Both vectors have length one, so 0.99 allows about eight degrees off the straight
            // line.
            EXPECT_GT(Engine::Vector2::Dot(mind->currentDirection.normalized(), toward), 0.99f)
                << "the chase heads straight at the player";
        }

        // It closes in and swings; the player's sword swings back, and the player goes after it
        // whenever a blow throws them apart, until it falls.
        const int moneyBefore = game.app.prefs().GetInt("Money");
        bool hit = false;
        // The reference is tested before the body follows `prey`, which may have gone in the frame
        // before. The limit is 2400 frames, or 40 seconds.
        for (frames = 0; preyRef && frames < 60 * 40; ++frames) {
            const Engine::Vector3 p = player.position(), z = prey->transform().position();
            // Beyond 1.5 units the stick points at the zombie; nearer than that it is let go and
            // the player stands to fight.
            game.app.joystick().SetKeyAxis(FlatDistance(p, z) > 1.5f
                                               ? Engine::Vector2{z.x - p.x, z.z - p.z}.normalized()
                                               : Engine::Vector2{});
            game.Frames(1);
            // Once set it stays set, so health that rises again later does not hide the blow.
            hit = hit || game.Player().characterData.CurrentHp < startHp;
        }
        game.app.joystick().SetKeyAxis({});
        ASSERT_FALSE(preyRef) << "the zombie still stands after 40 s";
        EXPECT_TRUE(hit) << "the zombie never hurt the player";
        EXPECT_EQ(game.Inventory().CurrentTool(), sword) << "the player fell (a respawn empties the hand)";

        // Its coins wait, fly to the player and each adds one to the saved money.
        const int coins = game.app.configs().balance().NumberOfCoinsFromEnemy;
        // With no coins the sums below would match even if nothing were paid.
        ASSERT_GT(coins, 0);
        EXPECT_EQ(game.app.prefs().GetInt("Money"), moneyBefore) << "coins pay on arrival, not at the kill";
        game.Seconds(4);
        moneyAfter = game.app.prefs().GetInt("Money");
        EXPECT_EQ(moneyAfter, moneyBefore + coins);

        // The zone is full again with a fresh zombie of the zone's own start values.
        std::vector<CharacterController*> now = game.Zombies();
        ASSERT_EQ(now.size(), static_cast<std::size_t>(zone->number));
        EXPECT_EQ(std::find(now.begin(), now.end(), prey), now.end());
        EXPECT_EQ(bars.childCount(), barsBefore + zone->number) << "the dead one's bar went, the new one's came";
        // Exactly one unit is new. Together with the size check this shows that the other zombies
        // are the same ones as before the fight.
        EXPECT_EQ(std::count_if(now.begin(), now.end(),
                                [&](CharacterController* c) {
                                    return std::find(zombies.begin(), zombies.end(), c) == zombies.end();
                                }),
                  1);
        // Puts the money into the save before the game closes, for the second launch to read.
        game.app.CommitSaves();
    }
    {
        ZombieGame again;
        ASSERT_NO_FATAL_FAILURE(again.Launch(data.path()));
        EXPECT_EQ(again.app.prefs().GetInt("Money"), moneyAfter) << "the coins are in the save";
    }
}
