/*
 * Checks the path from a canvas setting to pixels: the canvas turns the screen size into a scale,
 * each RectTransform resolves its anchors, pivot and size against its parent at that scale, and
 * the draw list and hit-testing use the result. Most rectangle tests change the screen and then
 * read screenRect() again, so they also show that results follow the new size. The fixture
 * switches its canvas to scaling, and the tests about drawing switch it back to constant pixels.
 * The slider test covers a component that moves another element by rewriting its anchors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestSupport.h"

using namespace Engine;

namespace {

class LayoutTest : public ::testing::Test, public UITest::UIFixture {
protected:
    // The fixture base is complete before this member is set, so root already carries its Canvas.
    Canvas& canvas = *root.GetComponent<Canvas>();

    // MakeCanvas() leaves the canvas at constant pixels; these tests need units that grow with the
    // screen.
    LayoutTest() { canvas.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize); }

    // Creates an element from raw anchors rather than a plain rectangle. The size is added to the
    // span between the anchors: with x anchors 0 and 1, a size of -60 gives the parent's width
    // less 60, while equal anchors make it the size itself.
    RectTransform& Anchored(GameObject& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 pos, Vector2 size) {
        GameObject& o = scene.CreateObject("E", &parent.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchorMin(anchorMin);
        rt.SetAnchorMax(anchorMax);
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition(pos);
        rt.SetSizeDelta(size);
        return rt;
    }
};

// Compares with a small tolerance, since edges come out of scaled float arithmetic.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(LayoutTest, CanvasScaleFitsTheReferenceLayoutToPortraitLandscapeAndDesktop) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // The reference is 720 by 1280. A match of 0 takes the width ratio, 1 the height ratio, and
    // 0.5 their geometric mean: for 1920 by 1080 that is sqrt(2.667 * 0.84375) = 1.5.
    const Case cases[] = {
        {{720, 1280}, 0.5f, 1.f},
        {{1440, 2560}, 0.5f, 2.f},
        {{1280, 720}, 0.5f, 1.f},  // twice as wide, half as tall: the logs cancel
        {{1280, 720}, 0.f, 1280.f / 720.f},
        {{1280, 720}, 1.f, 720.f / 1280.f},
        {{1920, 1080}, 0.5f, std::sqrt((1920.f / 720.f) * (1080.f / 1280.f))},
    };
    for (const Case& c : cases) {
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.ScaleFor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas.SetScaleFactor(2.f);
    EXPECT_FLOAT_EQ(canvas.ScaleFor({100, 100}), 2.f);
    canvas.SetScaleFactor(0.f);  // nonsense falls back to pixels
    EXPECT_FLOAT_EQ(canvas.ScaleFor({100, 100}), 1.f);
}

TEST_F(LayoutTest, CanvasScaleFollowsEverySettingChangedAfterItWasAskedFor) {
    const Vector2 screen{1440, 2560};
    ASSERT_FLOAT_EQ(canvas.ScaleFor(screen), 2.f);
    // Half the reference doubles the scale: 1440 / 360 and 2560 / 640 are both 4.
    canvas.SetReferenceResolution({360, 640});
    EXPECT_FLOAT_EQ(canvas.ScaleFor(screen), 4.f);
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas.SetScaleFactor(3.f);
    EXPECT_FLOAT_EQ(canvas.ScaleFor(screen), 3.f);
    canvas.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    // Back to 4, not 2: the reference resolution outlives a spell in the other mode.
    EXPECT_FLOAT_EQ(canvas.ScaleFor(screen), 4.f);
    // Same settings, another screen: 720 / 360 = 2, so an answer for one size must not be given
    // for a different one.
    EXPECT_FLOAT_EQ(canvas.ScaleFor({720, 1280}), 2.f);
}

TEST_F(LayoutTest, AnchorsPivotAndSizeFollowTheScreenInEveryOrientation) {
    // A badge in the top-right corner, 10 and 20 units in from the edges.
    RectTransform& corner = Anchored(root, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});
    // A bar stretched across the bottom with 30-unit margins, 80 units tall.
    RectTransform& bar = Anchored(root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-60, 80});

    Screen::Of(world).SetSize(1440, 2560);  // scale 2
    // Offsets and sizes both double: 10 units become 20 px from the right edge, and the 100-unit
    // width becomes 200 px.
    ExpectRect(corner.screenRect(), 1440 - 20 - 200, 2560 - 40 - 100, 200, 100);
    ExpectRect(bar.screenRect(), 60, 0, 1440 - 120, 160);
    // rectSize() is in layout units: 1440 px at scale 2 is 720 units, less the two 30-unit
    // margins.
    EXPECT_NEAR(bar.rectSize().x, 660, 1e-3f);

    Screen::Of(world).SetSize(1280, 720);  // landscape, scale 1
    ExpectRect(corner.screenRect(), 1280 - 110, 720 - 70, 100, 50);
    // The bar keeps its margins while its width follows the screen: 1280 - 60 = 1220.
    ExpectRect(bar.screenRect(), 30, 0, 1220, 80);
}

TEST_F(LayoutTest, ChildrenScaleAroundTheirParentsPivotAndPositionsRoundTrip) {
    Screen::Of(world).SetSize(1440, 2560);
    RectTransform& panel = Anchored(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    // Multiplies with the canvas scale of 2, so the 200-unit panel covers 800 px, spread evenly
    // around its centre pivot.
    panel.SetLocalScale({2, 2, 1});
    RectTransform& item = Anchored(panel.gameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20});
    // Panel: centred at (720, 1280), 400 units of 2 px... each of its units is 4 px.
    ExpectRect(panel.screenRect(), 720 - 400, 1280 - 400, 800, 800);
    // The panel's lower left corner is at (320, 880), and 10 units inside it are 40 px.
    ExpectRect(item.screenRect(), 320 + 40, 880 + 40, 80, 80);

    // Moving by screen point changes the anchored position and keeps z.
    item.SetPosition(Vector3{500, 1000, 3});
    Vector3 p = item.position();
    EXPECT_NEAR(p.x, 500, 1e-3f);
    EXPECT_NEAR(p.y, 1000, 1e-3f);
    EXPECT_FLOAT_EQ(p.z, 3);
    // The way back divides by the same 4 px per unit: 180 px from the panel's left edge is 45
    // units.
    EXPECT_NEAR(item.anchoredPosition().x, (500 - 320) / 4.f, 1e-3f);
    // The canvas's own rectangle is the screen.
    ExpectRect(root.GetComponent<RectTransform>()->screenRect(), 0, 0, 1440, 2560);

    // Read and moved against its parent's frame laid out once, the element gets the same bits.
    item.SetPosition(Vector3{501.3f, 999.7f, 4});
    const Vector2 moved = item.anchoredPosition();
    const Vector3 read = item.position();
    // Clears the first result, so that the comparison below can pass only if SetPositionIn() works
    // the position out again.
    item.SetAnchoredPosition({});
    const UIFrame parent = item.ParentFrame();
    item.SetPositionIn(parent, Vector3{501.3f, 999.7f, 4});
    // Exact equality on purpose: the route through a ready-made parent frame must round the same
    // way as the one that finds the parent itself, or elements would shift slightly depending on
    // which was used.
    EXPECT_EQ(item.anchoredPosition().x, moved.x);
    EXPECT_EQ(item.anchoredPosition().y, moved.y);
    const Vector3 again = item.PositionIn(parent);
    EXPECT_EQ(again.x, read.x);
    EXPECT_EQ(again.y, read.y);
    EXPECT_EQ(again.z, 4);
    RectTransform& whole = *root.GetComponent<RectTransform>();
    // The canvas's own transform has no RectTransform above it, yet its parent frame must still
    // give the same position.
    EXPECT_EQ(whole.PositionIn(whole.ParentFrame()).x, whole.position().x);
}

TEST_F(LayoutTest, SafeAreaPanelKeepsClearOfCutOuts) {
    Screen::Of(world).SetSize(720, 1280);
    // Leaves 40 px free at the bottom and 90 at the top, so the safe area runs from y = 40 to
    // 1190.
    Screen::Of(world).SetSafeArea({0, 40, 720, 1280 - 40 - 90});
    RectTransform& safe = Anchored(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    safe.SetFitSafeArea(true);
    RectTransform& top = Anchored(safe.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
    ExpectRect(safe.screenRect(), 0, 40, 720, 1150);
    // A child anchored to the panel's top follows the safe area, not the screen: its upper edge is
    // at 1190, not 1280.
    ExpectRect(top.screenRect(), 0, 1190 - 100, 720, 100);
}

TEST_F(LayoutTest, DrawListIsInDrawOrderWithGroupAlphaAndTintMultipliedIn) {
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    GameObject& panel = Element("Panel", root, 0, 0, 300, 300);
    panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    GameObject& icon = Element("Icon", panel, 10, 10, 50, 50);
    icon.GetComponent<Image>()->SetColor({1, 0, 0, 0.8f});
    icon.GetComponent<Image>()->SetTint({0.5f, 1, 1, 1});
    GameObject& label = Element("Label", root, 0, 0, 100, 20, false);
    label.AddComponent<Text>().SetText("12");
    GameObject& hidden = Element("Hidden", root, 0, 0, 10, 10);
    hidden.SetActive(false);
    // Zero alpha keeps an active image out of the list, just as being inactive keeps Hidden out.
    Element("Clear", root, 0, 0, 10, 10).GetComponent<Image>()->SetColor({1, 1, 1, 0});

    const auto& list = world.Module<UIModule>().BuildDrawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(&list[0].graphic->gameObject(), &panel);
    EXPECT_EQ(&list[1].graphic->gameObject(), &icon);
    EXPECT_EQ(&list[2].graphic->gameObject(), &label);
    EXPECT_FLOAT_EQ(list[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list[1].color.r, 0.5f);
    // Colour, tint and group multiply: alpha is 0.8 * 1 * 0.5 = 0.4, and red above is 1 * 0.5. The
    // group touches alpha alone.
    EXPECT_FLOAT_EQ(list[1].color.a, 0.4f);
    ExpectRect(list[1].rect, 10, 10, 50, 50);
}

TEST_F(LayoutTest, AClosedScreenDrawsNothingButAGroupIgnoringItStillShowsAndStillTakesTouches) {
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    GameObject& screen = Element("Screen", root, 0, 0, 300, 300);
    auto& fade = screen.AddComponent<CanvasGroup>();
    fade.SetAlpha(0);
    GameObject& panel = Element("Panel", screen, 0, 0, 200, 200);
    GameObject& icon = Element("Icon", panel, 10, 10, 50, 50);
    UIModule& ui = world.Module<UIModule>();
    // Builds the list anew on each call, so each check sees the group settings as they are at that
    // moment.
    auto drawn = [&] {
        std::vector<const GameObject*> out;
        for (const UIDrawItem& item : ui.BuildDrawList()) out.push_back(&item.graphic->gameObject());
        return out;
    };
    EXPECT_TRUE(drawn().empty());
    // A faded-out screen still blocks touches: hit-testing walks what drawing leaves out.
    EXPECT_EQ(ui.Raycast({20, 20}), icon.GetComponent<Image>());

    auto& own = panel.AddComponent<CanvasGroup>();
    own.SetIgnoreParentGroups(true);
    // The panel starts afresh from its own alpha of 1 and its icon inherits that, while the
    // screen's own image stays at 0 and is left out.
    EXPECT_EQ(drawn(), (std::vector<const GameObject*>{&panel, &icon}));
    own.SetIgnoreParentGroups(false);
    EXPECT_TRUE(drawn().empty());
    fade.SetAlpha(1);
    EXPECT_EQ(drawn(), (std::vector<const GameObject*>{&screen, &panel, &icon}));
}

TEST_F(LayoutTest, SliderKeepsItsValueInRangeAndDrivesItsFill) {
    GameObject& o = Element("Bar", root, 0, 0, 200, 20, false);
    // Anchored to the whole bar with no extra size, so the fill's width is the bar's width times
    // its anchor span.
    RectTransform& fill = Anchored(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& slider = o.AddComponent<Slider>();
    slider.SetFillRect(&fill);
    std::vector<float> seen;
    slider.OnValueChanged().Subscribe([&](float v) { seen.push_back(v); });

    // Raises no event: the value of 0 still lies in the new range.
    slider.SetMaxValue(40);
    slider.SetValue(40);
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 1.f);
    slider.SetValue(10);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
    // 10 of 40 is a quarter, and a quarter of the 200 px bar is 50.
    EXPECT_NEAR(fill.screenRect().width, 50, 1e-3f);
    slider.SetValue(-5);
    EXPECT_FLOAT_EQ(slider.value(), 0);
    slider.SetValue(0);  // no change, no event
    // Not a number compares false with both limits, so a plain clamp could let it through; here
    // the value stays 0 and nothing is announced.
    slider.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.value(), 0);
    slider.SetValue(30);
    slider.SetMaxValue(20);  // the range shrinks past the value and takes it along
    EXPECT_FLOAT_EQ(slider.value(), 20);
    // Listeners get the value after clamping: -5 arrives as 0, and the shrunken range reports 20
    // without a call to SetValue().
    EXPECT_EQ(seen, (std::vector<float>{40, 10, 0, 30, 20}));

    slider.SetDirection(SliderDirection::TopToBottom);
    slider.SetValue(5);
    // 5 of 20 is a quarter, and a fill running downwards hangs from the top, so it covers anchors
    // 0.75 to 1.
    EXPECT_FLOAT_EQ(fill.anchorMin().y, 0.75f);
    EXPECT_FLOAT_EQ(fill.anchorMax().y, 1.f);
}

}  // namespace
