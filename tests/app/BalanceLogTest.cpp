/*
 * Starts the app headless on a scratch data folder, steps it by hand at 60 ticks a second and lets
 * a BalanceLog watch after each tick. Once a player is found it is struck down twice, and the
 * log's JSON must show one level with two deaths.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/bot/BalanceLog.h"
#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "support/ScratchDir.h"

namespace {

using Game::Scripts::Character::PlayerController;

// A fall is over within the frame it happens in (the player stands up whole at the start), so the
// report must hear it rather than look for a player at zero health.
TEST(BalanceLogTest, EveryFallOfThePlayerIsCountedThoughThePlayerStandsUpWholeInTheSameFrame) {
    ScratchDir dir{"blockstead-balance"};
    App::GameApp app;
    App::AppOptions options;
    options.headless = true;
    options.dataDir = dir.path();
    std::string error;
    Engine::LogCapture quiet;
    ASSERT_TRUE(app.Start(options, error)) << error;
    Engine::Screen::Of(app.world()).SetSize(options.width, options.height);

    App::BalanceLog log;
    int64_t frame = 0;
    auto tick = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            app.Tick(1.f / 60.f);
            log.Watch(app, ++frame, 60);
        }
    };
    PlayerController* player = nullptr;
    // The level need not be the active scene at once, so a player gets up to 20 ticks to appear.
    for (int i = 0; i < 20 && !player; ++i) {
        tick(1);
        if (Engine::Scene* level = app.world().activeScene()) player = level->FindObjectOfType<PlayerController>();
    }
    ASSERT_NE(player, nullptr);
    tick(12);
    auto* body = player->character.Get();
    ASSERT_NE(body, nullptr);

    for (int fall = 0; fall < 2; ++fall) {
        // The hit lands between two ticks, so health is above zero again before the log's next
        // Watch.
        body->GetDamage(1000, Game::Scripts::Craft::ToolType::Sword, nullptr);
        EXPECT_GT(body->characterData.CurrentHp, 0) << "the player is already up again";
        tick(12);
    }
    const auto levels = log.ToJson().at("levels");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].at("deaths").size(), 2u) << levels[0].at("deaths");
}

}  // namespace
