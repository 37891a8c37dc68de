/*
 * Draws small hand-built UI scenes into a 400 by 300 image and checks the pixels, then checks text
 * decoding and font measurement by themselves. A UiRender test places elements under one canvas,
 * changes their components, calls Draw and asks Fraction what share of a pixel rectangle passes a
 * colour test. Elements are placed from the bottom of the screen while image rows count from the
 * top, so an element at y with height h covers rows 300 - y - h to 300 - y. Sampled rectangles
 * stop a few pixels short of an edge or start a few past it, so that edge pixels do not decide a
 * result.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "render/Font.h"
#include "support/UiElement.h"

using namespace RenderTest;
using Engine::Vector2;

namespace {

class UiRender : public GlTest {
protected:
    // Declaration order matters from here: the scene is made from the world, and the canvas from
    // the scene.
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("UI");
    Engine::GameObject& canvas = scene.CreateObject("Canvas");
    Render::Renderer renderer;

    void SetUp() override {
        GlTest::SetUp();
        // The same 400 by 300 is passed to Draw in the tests, so one UI unit is one image pixel
        // under ConstantPixelSize.
        Engine::Screen::Of(world).SetSize(400, 300);
        auto& c = canvas.AddComponent<Engine::Canvas>();
        c.SetScaleMode(Engine::CanvasScaleMode::ConstantPixelSize);
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
    }
    // An element with its bottom-left corner at (x, y) screen pixels.
    Engine::GameObject& Element(const char* name, float x, float y, float w, float h,
                                Engine::Transform* parent = nullptr) {
        // Without a parent the element goes directly under the canvas.
        return TestSupport::PlaceElement(scene, name, parent ? *parent : canvas.transform(), x, y, w, h);
    }
    static bool Dark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }
    static bool Sky(Rgb c) { return IsSky(c); }
};

TEST_F(UiRender, TextIsDrawnInsideItsRectangleAndAZeroAlphaGroupHidesIt) {
    auto& label = Element("Label", 50, 100, 300, 60).AddComponent<Engine::Text>();
    label.SetText("Blockstead ÄÖ");
    label.SetFontSize(40);
    label.SetColor({0, 0, 0, 1});
    Render::PixelImage img = Draw(renderer, world, 400, 300);
    // Image rows run from the top: the label spans rows 140..200.
    EXPECT_GT(Fraction(img, 50, 140, 300, 60, Dark), 0.05f);
    // The label covers rows 140 to 200, so these two strips, 0 to 134 and 205 to 299, leave five
    // rows of slack on each side.
    EXPECT_EQ(Fraction(img, 0, 0, 400, 135, Dark), 0.f);
    EXPECT_EQ(Fraction(img, 0, 205, 400, 95, Dark), 0.f);

    // The group sits on the canvas, not on the label, so this also checks that alpha reaches
    // descendants.
    canvas.AddComponent<Engine::CanvasGroup>().SetAlpha(0);
    img = Draw(renderer, world, 400, 300);
    EXPECT_EQ(Fraction(img, 0, 0, 400, 300, Dark), 0.f);
}

TEST_F(UiRender, ALabelShowsANewTextSizeOrWidthOnTheNextFrameAndTheSameLookOtherwise) {
    Engine::GameObject& o = Element("Label", 20, 100, 360, 60);
    auto& label = o.AddComponent<Engine::Text>();
    label.SetAlignment(Engine::TextAnchor::UpperLeft);
    label.SetText("i");
    label.SetFontSize(40);
    label.SetColor({0, 0, 0, 1});
    // Each call draws a new frame, so it measures the label as it stands at that moment.
    auto dark = [&](int row, int rows) { return Fraction(Draw(renderer, world, 400, 300), 0, row, 400, rows, Dark); };
    const float one = dark(0, 300);
    ASSERT_GT(one, 0.f);
    // Exact equality is meant: an unchanged label must give the same pixels on a second frame.
    EXPECT_EQ(dark(0, 300), one);
    label.SetText("iiiiii");
    const float six = dark(0, 300);
    EXPECT_GT(six, 3 * one);
    label.SetFontSize(20);
    // Half the font size leaves roughly a quarter of the inked area, well under the 0.6 limit.
    EXPECT_LT(dark(0, 300), 0.6f * six);
    label.SetFontSize(40);
    EXPECT_EQ(dark(0, 300), six);
    // Narrowed, the label wraps: its second line shows below its rectangle (rows from the top).
    label.SetText("iii iii");
    // At 360 wide the text fits on one line, so nothing dark lies below the label's last row, 200.
    EXPECT_EQ(dark(205, 95), 0.f);
    o.GetComponent<Engine::RectTransform>()->SetSizeDelta({60, 60});
    EXPECT_GT(dark(205, 95), 0.f);
}

TEST_F(UiRender, ASliderShowsItsValueAsTheShareOfTheBarItsFillCovers) {
    Engine::GameObject& bar = Element("Bar", 100, 100, 200, 40);
    Engine::GameObject& fill = Element("Fill", 0, 0, 0, 0, &bar.transform());
    fill.GetComponent<Engine::RectTransform>()->SetAnchorMax({0, 1});  // the fill spans the bar's height
    auto& fillImage = fill.AddComponent<Engine::Image>();
    fillImage.SetColor({0, 0, 0, 1});
    auto& slider = bar.AddComponent<Engine::Slider>();
    slider.SetFillRect(fill.GetComponent<Engine::RectTransform>());
    slider.SetMaxValue(40);
    // 10 out of 40 is a quarter, so the fill should cover 50 of the bar's 200 pixels, x from 100
    // to 150.
    slider.SetValue(10);
    Render::PixelImage img = Draw(renderer, world, 400, 300);
    // A quarter of the bar, from its left end (rows 160..200 from the top).
    EXPECT_GT(Fraction(img, 102, 162, 46, 36, Dark), 0.95f);
    // Starts 3 pixels past the fill's end at 150 and stops 2 short of the bar's end at 300.
    EXPECT_LT(Fraction(img, 153, 162, 145, 36, Dark), 0.05f);
}

TEST_F(UiRender, SpritesComeFromTheSpriteFilesAndUnknownNamesWarnOnce) {
    auto& atlas = world.Module<Engine::SpriteAtlas>();
    std::string error;
    // Defines a 2 by 2 sprite whose pixels are all the palette's black k; the image stretches it
    // over 40 by 40.
    ASSERT_TRUE(atlas.LoadText("palette\n. clear\nk #000000\nsprite dot\n|kk|\n|kk|\n", "test.sprite", error))
        << error;
    Element("Dot", 10, 10, 40, 40).AddComponent<Engine::Image>().SetSprite("dot");
    auto& missing = Element("Missing", 200, 10, 40, 40).AddComponent<Engine::Image>();
    missing.SetSprite("no such sprite");
    // 0.1 is about 25 out of 255, under Dark's limit of 60, so the plain rectangle can be counted
    // the same way.
    missing.SetColor({0.1f, 0.1f, 0.1f, 1});
    // Must exist before the first Draw, which is when the missing name is reported.
    Engine::LogCapture log;
    Render::PixelImage img = Draw(renderer, world, 400, 300);
    img = Draw(renderer, world, 400, 300);
    EXPECT_GT(Fraction(img, 12, 252, 36, 36, Dark), 0.95f);
    // Drawn plain in its colour, with one warning for the two frames.
    EXPECT_GT(Fraction(img, 202, 252, 36, 36, Dark), 0.95f);
    int warnings = 0;
    // Adds 1 for each warning that holds the name, so unrelated warnings do not upset the count.
    for (const auto& w : log.Warnings()) warnings += w.find("no such sprite") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(UiRender, TheHeldJoystickIsDrawnWhereTheFingerIs) {
    Engine::ScreenJoystick stick;
    renderer.SetJoystick(&stick);
    auto whitish = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    Render::PixelImage img = Draw(renderer, world, 400, 300);
    // Nothing whitish may be there before the press, or the check at the finger would prove
    // nothing.
    EXPECT_EQ(Fraction(img, 0, 0, 400, 300, whitish), 0.f);
    ASSERT_TRUE(stick.PointerDown(0, {100, 200}, {400, 300}));
    img = Draw(renderer, world, 400, 300);
    EXPECT_TRUE(whitish(At(img, 100, 100)));  // the knob, at the finger (row 300 - 200)
    EXPECT_FALSE(whitish(At(img, 300, 100)));
}

TEST(Utf8, MalformedBytesReadAsReplacementCharactersOneAtATime) {
    std::string text = "a\xC3\xA9\xFF\xE2\x82";  // a, é, a stray byte, a cut-off sequence
    std::vector<std::uint32_t> cps;
    // NextCodepoint moves i forward itself, on malformed bytes too; otherwise this loop would not
    // end.
    for (std::size_t i = 0; i < text.size();) cps.push_back(Render::NextCodepoint(text, i));
    // The cut-off sequence may give one replacement character or more, so the exact count is left
    // open and the loop below checks whatever follows.
    ASSERT_GE(cps.size(), 3u);
    EXPECT_EQ(cps[0], 'a');
    EXPECT_EQ(cps[1], 0xE9u);
    EXPECT_EQ(cps[2], 0xFFFDu);
    for (std::size_t k = 3; k < cps.size(); ++k) EXPECT_EQ(cps[k], 0xFFFDu);
}

class FontLayout : public GlTest {};

TEST_F(FontLayout, LongTextWrapsAtSpacesWithinTheWidth) {
    Render::Font font;
    std::string error;
    ASSERT_TRUE(font.Load(Render::DefaultFontFile(), error)) << error;
    Vector2 one = font.Measure("Chop the tree to get wood", 30);
    // The limit is 0.6 of the one-line width: too narrow for the whole text, wide enough for it to
    // fit on two lines.
    Vector2 wrapped = font.Measure("Chop the tree to get wood", 30, one.x * 0.6f);
    EXPECT_NEAR(wrapped.y, 2 * one.y, 0.5f);
    EXPECT_LE(wrapped.x, one.x * 0.6f + 0.5f);
    EXPECT_NEAR(font.Measure("a\nb", 30).y, 2 * one.y, 0.5f);
    // A single word wider than the box stays whole.
    Vector2 word = font.Measure("Chop", 30, 5);
    EXPECT_NEAR(word.y, one.y, 0.5f);
    // The load must fail with a message that names the font package.
    EXPECT_FALSE(font.Load("/no/such/font.ttf", error));
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos);
}

}  // namespace
