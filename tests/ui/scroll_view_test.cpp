// Scroll lists: the layout group stacks its children and grows, the wheel scrolls within the
// content's range, and the mask keeps what lies outside it from being drawn or tapped.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/scene_fixture.h"

using namespace horde;
using horde::test::SceneFixture;

namespace {

// A 200 × 120 view at the screen's centre (540..740, 300..420) over five 40-unit rows.
std::string scrollScene() {
    std::string rows;
    for (int i = 0; i < 5; ++i) {
        // The comma goes before every row but the first, which keeps the joined text a valid JSON
        // array.
        rows +=
            std::string(i ? "," : "") + R"({"name": "Row)" + std::to_string(i) +
            R"(", "components": [{"type": "RectTransform", "sizeDelta": [0, 40]}, {"type": "Image"}, {"type": "Button"}]})";
    }
    // Content hangs from the view's top edge (anchors and pivot at y 1), so it grows downwards.
    // Its own height is 0, so the height a test measures comes from the layout group.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [200, 120]},
         {"type": "ScrollRect", "content": "/Canvas/View/Content", "scrollSensitivity": 30}, {"type": "RectMask2D"}],
       "children": [{"name": "Content", "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
         {"type": "VerticalLayoutGroup", "spacing": 5, "padding": 10}], "children": [)" +
           rows + "]}]}]}]}";
}

// y runs upwards, so a rectangle's y is its bottom edge: Row0 spans 370..410 under a view top of
// 420.
Rect rectOf(SceneFixture& f, const std::string& path) { return uiFrameOf(*f.find(path)).planeRect(); }

Button* buttonAt(float x, float y) { return UiSystem::current().buttonAt({x, y}); }

// One notch is 0.1 on the axis, which at the scene's sensitivity of 30 moves the list 30 units;
// negative notches go down the list. The axis is put back to 0 after the frame, or later frames
// would read the same notch again.
void wheel(SceneFixture& f, float notches, Vector2 at) {
    f.world().input().mousePosition = at;
    f.world().input().axes["Mouse ScrollWheel"] = 0.1f * notches;
    f.frames(1);
    f.world().input().axes["Mouse ScrollWheel"] = 0;
}

TEST(ScrollView, RowsStackFromTheTopAndTheContentGrowsToHoldThem) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(scrollScene())) << f.lastError();
    // The layout is read after a played frame, here and after a row is hidden.
    f.frames(1);
    // Padding 10 all round, rows 40 high 5 apart: 10 + 5 × 40 + 4 × 5 + 10.
    EXPECT_EQ(rectOf(f, "/Canvas/View/Content"), Rect(540, 420 - 240, 200, 240));
    // The padding also narrows the rows: x is 540 + 10 and the width 200 - 2 × 10.
    EXPECT_EQ(rectOf(f, "/Canvas/View/Content/Row0"), Rect(550, 420 - 10 - 40, 180, 40));
    EXPECT_EQ(rectOf(f, "/Canvas/View/Content/Row1"), Rect(550, 420 - 55 - 40, 180, 40));
    f.find("/Canvas/View/Content/Row0")->SetActive(false);  // hidden rows take no place
    f.frames(1);
    EXPECT_EQ(rectOf(f, "/Canvas/View/Content/Row1"), Rect(550, 420 - 10 - 40, 180, 40));
    // Four rows are left: 10 + 4 × 40 + 3 × 5 + 10 = 195, less the view's height of 120.
    EXPECT_FLOAT_EQ(f.find("/Canvas/View")->GetComponent<ScrollRect>()->scrollRange(), 195 - 120);
}

TEST(ScrollView, TheWheelOverTheViewScrollsWithinTheContent) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(scrollScene())) << f.lastError();
    f.frames(1);
    auto* scroll = f.find("/Canvas/View")->GetComponent<ScrollRect>();
    EXPECT_FLOAT_EQ(scroll->scrollRange(), 120);
    wheel(f, -1, {640, 360});  // towards the player: further down the list
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 30);
    wheel(f, -1, {100, 100});  // not over the view
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 30);
    // Unclamped this would be 30 + 300 = 330, and the way back 120 - 300 = -180.
    wheel(f, -10, {640, 360});
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 120) << "kept at the content's end";
    wheel(f, 10, {640, 360});
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0) << "kept at the top";
}

TEST(ScrollView, WhatLiesOutsideTheMaskIsNeitherDrawnNorTapped) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(scrollScene())) << f.lastError();
    f.frames(1);
    auto* canvas = f.find("/Canvas")->GetComponent<Canvas>();
    // Only the rows carry a graphic in this scene, so the names are the rows that survive the
    // mask.
    auto shown = [&] {
        std::vector<std::string> names;
        UiSystem::current().forEachGraphic(*canvas, [&](Graphic& g) { names.push_back(g.gameObject()->name()); });
        return names;
    };
    // Rows 0 and 1 lie inside, row 2 (320..280) crosses the bottom edge, rows 3 and 4 lie below.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Row0", "Row1", "Row2"}));
    EXPECT_EQ(buttonAt(640, 400), f.find("/Canvas/View/Content/Row0")->GetComponent<Button>());
    EXPECT_EQ(buttonAt(640, 305), f.find("/Canvas/View/Content/Row2")->GetComponent<Button>());
    // Row 2 itself reaches down to 280, so only the mask's edge at 300 can turn this tap away.
    EXPECT_EQ(buttonAt(640, 290), nullptr) << "the part of row 2 beyond the edge is not tapped";
    EXPECT_EQ(buttonAt(640, 250), nullptr) << "row 3 is hidden";

    // At the end of the range everything sits 120 higher: row 2 at 400..440 now crosses the top
    // edge, row 3 is at 355..395, and row 4 at 310..350 takes the tap at 330.
    f.find("/Canvas/View")->GetComponent<ScrollRect>()->setScrollOffset(120);
    f.frames(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Row2", "Row3", "Row4"}));
    EXPECT_EQ(buttonAt(640, 330), f.find("/Canvas/View/Content/Row4")->GetComponent<Button>());
}

}  // namespace
