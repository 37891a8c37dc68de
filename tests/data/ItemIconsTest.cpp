#include <gtest/gtest.h>

#include <set>

#include "data/ConfigLoader.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/SpriteAtlas.h"

namespace {

// Every item of the shipped catalogue shows an icon drawn in the item sprites, and every item sprite
// belongs to an item.
TEST(ItemIcons, EveryCatalogueItemHasItsOwnSprite) {
    std::string error;
    Engine::World world;
    auto& atlas = world.Module<Engine::SpriteAtlas>();
    ASSERT_TRUE(atlas.LoadDirectory(std::string(BLOCKSTEAD_ASSETS_DIR) + "/sprites/items", error)) << error;

    world.Module<Engine::Assets>().SetRoot(BLOCKSTEAD_ASSETS_DIR);
    Engine::LogCapture quiet;  // tool models may not all exist yet; not this test's concern
    auto set = Game::Configs::ConfigLoader::Load(world.Module<Engine::Assets>(), error);
    ASSERT_TRUE(set) << error;

    std::set<std::string> icons;
    for (const auto* r : set->inventory().craftResources) icons.insert(r->Icon);
    for (const auto* t : set->inventory().tools) icons.insert(t->icon);
    for (const auto* a : set->inventory().armors) icons.insert(a->icon);
    const std::size_t items = set->inventory().craftResources.size() + set->inventory().tools.size() +
                              set->inventory().armors.size();
    EXPECT_EQ(icons.size(), items) << "two items share an icon";

    std::set<std::string> sprites;
    for (const auto& [name, sprite] : atlas.Sprites()) sprites.insert(name);
    EXPECT_EQ(icons, sprites);

    // The game's own loading (the whole sprite folder, sub-folders included) finds them too.
    Engine::World game;
    game.Module<Engine::Assets>().SetRoot(BLOCKSTEAD_ASSETS_DIR);
    auto& shipped = game.Module<Engine::SpriteAtlas>();
    ASSERT_TRUE(shipped.EnsureLoaded(error)) << error;
    for (const auto& icon : icons) EXPECT_NE(shipped.Find(icon), nullptr) << icon;
}

}  // namespace
