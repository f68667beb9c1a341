// The health billboard over a soldier: hidden until SetVisible, full colour for the first half
// of its decay, a linear fade over the second, hidden after; always parallel to the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "game/soldier_ai/HealthBillboardManager.h"
#include "platform/ui.h"
#include "support/scene_fixture.h"

namespace horde::test {
namespace {

// HUD and Bar start with different colours and alphas, so it shows when one takes over the
// other's. The camera is turned and tilted and does not point straight at the board, which the
// orientation test relies on.
std::string billboardScene(float decay) {
    return R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [3, 4, 10], "rotation": [20, 200, 0], "components": [{"type": "Camera"}]},
      {"name": "Board", "position": [0, 2, 0], "components": [
        {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform"},
        {"type": "HealthBillboardManager", "decayDuration": )" +
           std::to_string(decay) + R"(}],
       "children": [
        {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.9, 0.1, 0.1, 0.8]}]},
        {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 1, 0, 1]}]}]}
    ]})";
}

class BillboardTest : public ::testing::Test {
protected:
    SceneFixture f;
    // Called by each test rather than from SetUp, because the decay varies. The frame played at
    // the end lets the board hide itself before the test looks.
    void load(float decay = 2) {
        ASSERT_TRUE(f.loadSceneText(billboardScene(decay))) << f.lastError();
        f.frames(1);
    }
    // The accessors below dereference what they find without a check, so load must have succeeded
    // first.
    GameObject& board() { return *f.find("/Board"); }
    HealthBillboardManager& manager() { return *board().GetComponent<HealthBillboardManager>(); }
    Color hud() { return board().transform().Find("HUD")->gameObject().GetComponent<Image>()->color; }
    Color bar() { return board().transform().Find("Bar")->gameObject().GetComponent<Image>()->color; }
};

TEST_F(BillboardTest, StartsHiddenAndEachHitShowsItAtTheBackgroundsFullColourForTheFirstHalf) {
    load();
    EXPECT_FALSE(board().activeSelf());
    manager().SetVisible();
    EXPECT_TRUE(board().activeSelf());
    EXPECT_EQ(bar().a, 0.8f) << "the bar takes the background's starting colour";
    EXPECT_EQ(bar().r, 0.9f);
    // Hits 0.5 s apart keep it at full colour; it hides 2 s after the last.
    for (int i = 0; i < 4; ++i) {
        // With a decay of 2 s, full colour lasts 1 s, so each 0.5 s step stays inside it. The four
        // steps add up to the whole decay, so the board would have faded if a hit did not restart
        // the clock.
        f.simulate(0.5);
        EXPECT_FLOAT_EQ(hud().a, 0.8f);
        manager().SetVisible();
    }
    f.simulate(1.95);
    EXPECT_TRUE(board().activeSelf());
    f.simulate(0.1);
    EXPECT_FALSE(board().activeSelf());
}

TEST_F(BillboardTest, FadesLinearlyOverTheSecondHalf) {
    load();
    manager().SetVisible();
    struct Case {
        int frames;  // at 60 frames a second
        float alpha;
    };
    int played = 0;
    // The fade runs from 1 s to 2 s, so alpha is 0.8 × (2 − t): 0.8 at 1 s, 0.4 at 1.5 s and 0.2
    // at 1.75 s.
    for (const Case& k : {Case{60, 0.8f}, Case{90, 0.4f}, Case{105, 0.2f}}) {
        // The cases count frames from SetVisible, so only the difference is played: 60, then 30,
        // then 15.
        f.frames(k.frames - played);
        played = k.frames;
        EXPECT_NEAR(hud().a, k.alpha, 1e-3f) << k.frames;
        EXPECT_NEAR(bar().a, k.alpha, 1e-3f) << k.frames;
        EXPECT_FLOAT_EQ(hud().r, 0.9f);
    }
}

TEST_F(BillboardTest, ADecayOfZeroHidesItInTheFirstFrameAfterItIsShown) {
    load(0);
    manager().SetVisible();
    f.frames(1);
    EXPECT_FALSE(board().activeSelf());
}

TEST_F(BillboardTest, CopiesTheCamerasOrientationSoItReadsTheSameFromBehind) {
    load();
    manager().SetVisible();
    f.frames(1);
    Transform& cam = f.find("/Camera")->transform();
    Transform& t = board().transform();
    // The dot product of two unit vectors is 1 only when they point the same way. Forward alone
    // would leave roll unchecked, so up is compared too.
    EXPECT_NEAR(Vector3::Dot(t.forward(), cam.forward()), 1, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(t.up(), cam.up()), 1, 1e-4f);
}

}  // namespace
}  // namespace horde::test
