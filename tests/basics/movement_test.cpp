// The simple character played through the engine: camera-relative moves at walk and run speeds,
// the smoothed turn and the animator's "Walk" and "Run".
#include <gtest/gtest.h>

#include "game/player/ThirdPersonMovment.h"
#include "platform/animation.h"
#include "support/scene_fixture.h"

namespace horde::test {
namespace {

constexpr double kFps = 50;
constexpr float kDt = 1.0f / kFps;

// A character at the origin on open ground, facing `facing` degrees, with the camera at heading
// `camHeading`.
std::string characterScene(float camHeading, float facing = 0) {
    return R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "Cam", "rotation": [20, )" +
           std::to_string(camHeading) + R"(, 0]},
      {"name": "Hero", "rotation": [0, )" +
           std::to_string(facing) + R"(, 0], "components": [
         {"type": "Animator", "controller": "animation/simple_character.json"},
         {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 1.8},
         {"type": "ThirdPersonMovment", "controller": "/Hero", "Cam": "/Cam", "Anim": "/Hero"}]}]})";
}

class Character {
public:
    SceneFixture f;
    explicit Character(float camHeading = 0, float facing = 0) {
        loaded = f.loadSceneText(characterScene(camHeading, facing));
    }
    bool loaded = false;
    void stick(float h, float v) {
        f.world().input().axes["Horizontal"] = h;
        f.world().input().axes["Vertical"] = v;
    }
    void shift(bool held) { f.world().input().setHeld("LeftShift", held, f.world().time().frameCount + 1); }
    Transform& body() { return f.find("/Hero")->transform(); }
    ThirdPersonMovment& movement() { return *f.find("/Hero")->GetComponent<ThirdPersonMovment>(); }
    Animator& anim() { return *f.find("/Hero")->GetComponent<Animator>(); }
    Vector3 flat() {
        Vector3 p = body().position();
        return {p.x, 0, p.z};
    }
    /// Ground distance covered by the next frame.
    float stride() {
        Vector3 before = flat();
        f.frames(1, kFps);
        return Vector3::Distance(before, flat());
    }
};

TEST(ThirdPersonMovmentTest, WithoutInputItStandsAndWalksFromNowOn) {
    for (bool shift : {false, true}) {  // Shift alone does not run
        SCOPED_TRACE(shift ? "Shift held" : "no keys");
        Character c(0, 30);
        ASSERT_TRUE(c.loaded) << c.f.lastError();
        c.shift(shift);
        Vector3 start = c.flat();
        c.f.simulate(0.5, kFps);
        EXPECT_FALSE(c.anim().GetBool("Walk"));
        EXPECT_FALSE(c.anim().GetBool("Run"));
        EXPECT_EQ(c.movement().Speed, 3.0f);
        EXPECT_EQ(c.flat(), start);
        EXPECT_NEAR(c.body().eulerAngles().y, 30, 1e-3);
    }
}

TEST(ThirdPersonMovmentTest, ForwardFollowsTheCameraHeadingAtOnceAndTheBodyTurnsSmoothly) {
    Character c(90);
    ASSERT_TRUE(c.loaded) << c.f.lastError();
    c.stick(0, 1);
    // The very first frame of movement uses the default speed of 6, then walking speed.
    EXPECT_NEAR(c.stride(), 6 * kDt, 1e-4);
    EXPECT_TRUE(c.anim().GetBool("Walk"));
    EXPECT_FALSE(c.anim().GetBool("Run"));
    float firstTurn = c.body().eulerAngles().y;
    EXPECT_GT(firstTurn, 1);
    EXPECT_LT(firstTurn, 60);
    EXPECT_NEAR(c.stride(), 3 * kDt, 1e-4);
    c.f.simulate(1, kFps);
    Vector3 p = c.flat();
    EXPECT_NEAR(p.z, 0, 1e-3);  // along +x from the first frame, not along the turning body
    EXPECT_NEAR(p.x, (6 + 3 * (kFps + 1)) * kDt, 1e-3);
    EXPECT_NEAR(c.body().eulerAngles().y, 90, 0.1);
    EXPECT_NEAR(c.body().eulerAngles().x, 0, 1e-3);
}

TEST(ThirdPersonMovmentTest, EveryDirectionMovesAtTheSameSpeed) {
    struct Case {
        float h, v, heading;  // stick, and the heading of travel with the camera at 0
    };
    for (Case k : {Case{0, 1, 0}, Case{1, 1, 45}, Case{-1, 0, -90}, Case{0.3f, -0.3f, 135}, Case{0.02f, 0.02f, 45}}) {
        SCOPED_TRACE("stick " + std::to_string(k.h) + ", " + std::to_string(k.v));
        Character c;
        ASSERT_TRUE(c.loaded) << c.f.lastError();
        c.stick(k.h, k.v);
        c.f.frames(1, kFps);
        Vector3 before = c.flat();
        c.f.frames(10, kFps);
        Vector3 step = c.flat() - before;
        EXPECT_NEAR(step.magnitude(), 3 * 10 * kDt, 1e-3);
        EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), step, Vector3::up()), k.heading, 0.01);
    }
}

TEST(ThirdPersonMovmentTest, ShiftRunsFromTheFrameAfterItIsPressed) {
    Character c;
    ASSERT_TRUE(c.loaded) << c.f.lastError();
    c.stick(0, 1);
    c.f.simulate(0.2, kFps);
    c.shift(true);
    EXPECT_NEAR(c.stride(), 3 * kDt, 1e-4);  // still the walking speed chosen a frame ago
    EXPECT_TRUE(c.anim().GetBool("Run"));
    EXPECT_EQ(c.movement().Speed, 6.0f);
    EXPECT_NEAR(c.stride(), 6 * kDt, 1e-4);
    // Letting go of the stick while Shift is held stops both.
    c.stick(0, 0);
    EXPECT_NEAR(c.stride(), 0, 1e-5);
    EXPECT_FALSE(c.anim().GetBool("Walk"));
    EXPECT_FALSE(c.anim().GetBool("Run"));
    EXPECT_EQ(c.movement().Speed, 3.0f);
}

}  // namespace
}  // namespace horde::test
