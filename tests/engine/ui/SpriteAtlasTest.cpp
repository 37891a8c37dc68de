/*
 * Checks the text format for sprites at three levels: parsing one string, loading a folder of
 * files, and using a loaded sprite from an Image. The parser turns palette keys and rows between
 * bars into RGBA pixels, or fails with a message that names the file and line. The folder tests
 * point Assets at a root first, because the atlas reads its "sprites" folder when EnsureLoaded()
 * is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UITestSupport.h"
#include "support/ScratchDir.h"

using namespace Engine;

namespace {

constexpr const char* kGood = R"(# two sprites sharing a palette
palette
. clear
k #102030

sprite dot
|k|

sprite frame
scale 4
border 1 1 1 2
palette
r #ff000080
|kkk|
|krk|
|k.k|
|kkk|
)";

TEST(SpriteAtlasTest, ParsesPalettesRowsScaleAndBorders) {
    std::vector<Sprite> sprites;
    std::string error;
    ASSERT_TRUE(SpriteAtlas::Parse(kGood, "sprites/test.sprite", sprites, error)) << error;
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].name, "dot");
    EXPECT_EQ(sprites[0].width, 1);
    EXPECT_FLOAT_EQ(sprites[0].scale, 1.f);

    const Sprite& f = sprites[1];
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 4);
    // 3 by 4 pixels at scale 4.
    EXPECT_EQ(f.NativeSize(), Vector2(12, 16));
    EXPECT_EQ(f.border, (SpriteBorder{1, 1, 1, 2}));
    ASSERT_EQ(f.pixels.size(), 3u * 4u * 4u);
    // Top row first; the sprite's own colour and the shared ones side by side.
    EXPECT_EQ(f.pixels[0], 0x10);
    EXPECT_EQ(f.pixels[3], 255);
    // Four bytes per pixel, row by row: row 1, column 1 of a sprite 3 wide starts at byte 16.
    const std::size_t red = (1 * 3 + 1) * 4;
    EXPECT_EQ(f.pixels[red], 255);
    EXPECT_EQ(f.pixels[red + 3], 0x80);
    // Column first, then row counted from the top: that is the dot in "k.k". Swapped arguments
    // would hit an opaque pixel.
    EXPECT_FLOAT_EQ(f.PixelColor(1, 2).a, 0.f);
}

TEST(SpriteAtlasTest, MalformedTextNamesTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Errors that need the whole sprite, such as missing rows or borders that are too wide, carry
    // the line of its "sprite" keyword; the others carry the line at fault. In the border case the
    // two 1s add up to 2, more than the single pixel available.
    const Case cases[] = {
        {"sprite a\n|ab|\n", "f.sprite:2: unknown palette key 'a' in column 1"},
        {"palette\nk #000\n", "f.sprite:2: bad colour '#000'"},
        {"palette\nk #000000\nsprite a\n|kk|\n|k|\n",
         "f.sprite:5: row is 1 pixels wide, sprite 'a' began with 2"},
        {"sprite a\nscale 0\n", "f.sprite:2: scale must be"},
        {"sprite a\n", "f.sprite:1: sprite 'a' has no pixel rows"},
        {"|k|\n", "f.sprite:1: a pixel row outside a sprite"},
        {"palette\nk #000000\nsprite a\n|k|\nsprite a\n|k|\n", "f.sprite:5: sprite 'a' is defined twice"},
        {"sprite a/b\n", "f.sprite:1: 'a/b' is not a usable sprite name"},
        {"sprite a\nsize 4\n", "f.sprite:2: unknown keyword 'size'"},
        {"sprite a\n|k\n", "f.sprite:2: a pixel row is written between bars"},
        {"palette\nk #000000\nsprite a\npalette\nk #ffffff\n",
         "f.sprite:5: palette key 'k' is defined twice"},
        {"palette\nk #000000\nsprite a\nborder 1 0 1\n|k|\n", "f.sprite:4: border takes four"},
        {"palette\nk #000000\nsprite a\nborder 1 0 1 0\n|k|\n", "f.sprite:3: sprite 'a' has borders wider"},
        {"k #000000\n", "f.sprite:1: a colour outside a palette block"},
    };
    for (const Case& c : cases) {
        std::vector<Sprite> sprites;
        std::string error;
        EXPECT_FALSE(SpriteAtlas::Parse(c.text, "f.sprite", sprites, error)) << c.text;
        // Matches the start of the message only, which is why some of the expected texts stop
        // early.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
        // Failure hands back nothing, even when an earlier sprite in the text was complete, as in
        // the case that defines 'a' twice.
        EXPECT_TRUE(sprites.empty());
    }
}

class SpriteFolderTest : public ::testing::Test {
protected:
    ScratchDir scratch{"blockstead-sprites"};
    std::filesystem::path dir = scratch.path();
    World world;

    void SetUp() override { std::filesystem::create_directories(dir / "sprites"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // atlas reads it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "sprites" / name) << text;
    }
};

TEST_F(SpriteFolderTest, ABrokenFileIsReportedAndTheOthersStillLoad) {
    Write("a.sprite", kGood);
    Write("b.sprite", "sprite broken\n|x|\n");
    Write("c.sprite", "palette\nk #000000\nsprite dot\n|k|\n");
    Write("notes.txt", "not a sprite file");
    world.Module<Assets>().SetRoot(dir);
    LogCapture log;
    std::string error;
    // False means that something went wrong, not that nothing was loaded.
    EXPECT_FALSE(world.Module<SpriteAtlas>().EnsureLoaded(error));
    EXPECT_NE(error.find("sprites/b.sprite:2: unknown palette key 'x'"), std::string::npos) << error;
    // The first definition wins, and the message names both places.
    EXPECT_NE(error.find("sprites/c.sprite:3: sprite 'dot' is already defined in sprites/a.sprite:6"),
              std::string::npos)
        << error;
    // Two files failed, but they share a single warning.
    EXPECT_EQ(log.Warnings().size(), 1u);
    ASSERT_NE(world.Module<SpriteAtlas>().Find("frame"), nullptr);
    EXPECT_EQ(world.Module<SpriteAtlas>().Find("broken"), nullptr);
    // The dot and the frame from a.sprite; the second dot is not added.
    EXPECT_EQ(world.Module<SpriteAtlas>().Sprites().size(), 2u);
}

TEST(SpriteAtlasTest, TheGamesUiPiecesLoad) {
    World world;
    world.Module<Assets>().SetRoot(BLOCKSTEAD_ASSETS_DIR);
    std::string error;
    ASSERT_TRUE(world.Module<SpriteAtlas>().EnsureLoaded(error)) << error;
    // Looked up by exact name, so renaming a piece in the assets fails here.
    for (const char* name : {"panel", "button", "slider_background", "slider_fill", "joystick_ring",
                             "joystick_knob", "arrow", "hand", "coin"})
        EXPECT_NE(world.Module<SpriteAtlas>().Find(name), nullptr) << name;
}

TEST(SpriteAtlasTest, SetNativeSizeUsesPixelsTimesScaleAndWarnsOnAnUnknownSprite) {
    // A local object rather than a base class, because these tests share a plain suite without a
    // fixture.
    UITest::UIFixture ui;
    std::string error;
    // Fills the atlas straight from text, so no asset root or file is needed.
    ASSERT_TRUE(ui.world.Module<SpriteAtlas>().LoadText(kGood, "test.sprite", error)) << error;
    GameObject& o = ui.Element("Icon", ui.root, 0, 0, 10, 10);
    Image& image = *o.GetComponent<Image>();
    image.SetSprite("frame");
    image.SetNativeSize();
    EXPECT_EQ(o.GetComponent<RectTransform>()->sizeDelta(), Vector2(12, 16));

    LogCapture log;
    image.SetSprite("missing");
    image.SetNativeSize();
    // An unknown name leaves the size as it was instead of collapsing the element to zero.
    EXPECT_EQ(o.GetComponent<RectTransform>()->sizeDelta(), Vector2(12, 16));
    EXPECT_TRUE(log.Contains("unknown sprite 'missing'"));
}

}  // namespace
