/*
 * Checks how a row places its children from their sizes, the spacing and an alignment, and what
 * changes when one is hidden or the row wraps. The fixture builds the row and its three children
 * afresh for each test. The first test lets a world tick do the arranging; the others call
 * Arrange() themselves and then read the screen rectangles.
 */
#include <gtest/gtest.h>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UITestSupport.h"

namespace {

using namespace Engine;

// A 400-wide row of three elements 100, 50 and 100 wide, 10 apart.
class HorizontalLayoutGroupTest : public ::testing::Test, public UITest::UIFixture {
protected:
    // Declared first because the layout and the three children are created on it.
    GameObject& row = Element("Row", root, 100, 500, 400, 80, false);
    HorizontalLayoutGroup& layout = row.AddComponent<HorizontalLayoutGroup>();
    GameObject& a = Element("A", row, 0, 0, 100, 60);
    GameObject& b = Element("B", row, 0, 0, 50, 60);
    GameObject& c = Element("C", row, 0, 0, 100, 60);

    HorizontalLayoutGroupTest() { layout.spacing = 10; }
    float Left(GameObject& o) { return o.GetComponent<RectTransform>()->screenRect().x; }
};

TEST_F(HorizontalLayoutGroupTest, LinesChildrenUpAndClosesTheGapOfAHiddenOne) {
    world.Tick(1 / 60.f);
    EXPECT_FLOAT_EQ(Left(a), 100);
    // A child starts one width and one gap after its neighbour: 100 + 100 + 10, then 210 + 50 +
    // 10.
    EXPECT_FLOAT_EQ(Left(b), 210);
    EXPECT_FLOAT_EQ(Left(c), 270);
    EXPECT_FLOAT_EQ(c.GetComponent<RectTransform>()->screenRect().y, 510) << "centred in the row's height";

    b.SetActive(false);
    world.Tick(1 / 60.f);
    EXPECT_FLOAT_EQ(Left(c), 210);
}

TEST_F(HorizontalLayoutGroupTest, AlignmentPlacesTheWholeRow) {
    layout.childAlignment = 1;
    layout.Arrange();
    EXPECT_FLOAT_EQ(Left(c) + 100, 500) << "flush with the right edge";
    layout.childAlignment = 0.5f;
    layout.Arrange();
    // The row takes 100 + 10 + 50 + 10 + 100 = 270, so half of the spare 130 goes on the left:
    // 165.
    EXPECT_FLOAT_EQ(Left(a), 100 + (400 - 270) / 2.f);
}

TEST_F(HorizontalLayoutGroupTest, WrappingStartsANewLineBelowForWhatWouldPassTheEdge) {
    GameObject& d = Element("D", row, 0, 0, 200, 40);
    layout.wrap = true;
    layout.Arrange();
    auto rect = [](GameObject& o) { return o.GetComponent<RectTransform>()->screenRect(); };
    // 100 + 50 + 100 fit in 400; another 200 would not.
    EXPECT_FLOAT_EQ(Left(c), 270);
    EXPECT_FLOAT_EQ(rect(a).y + rect(a).height, 580) << "the first line hangs from the top edge";
    EXPECT_FLOAT_EQ(Left(d), 100);
    EXPECT_FLOAT_EQ(rect(d).y + rect(d).height, 580 - 60 - 10) << "a second line, one line and a gap below";

    b.SetActive(false);
    d.GetComponent<RectTransform>()->SetSizeDelta({130, 40});
    layout.Arrange();
    // Without B the line needs 100 + 10 + 100 + 10 + 130 = 350, which fits in 400.
    EXPECT_FLOAT_EQ(Left(d), 320) << "room made by a hidden child brings it back up";
    EXPECT_FLOAT_EQ(rect(d).y, 550 - 20) << "centred in the line of its taller neighbours";
}

}  // namespace
