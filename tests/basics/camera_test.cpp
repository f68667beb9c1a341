// The follow camera (easing once a physics step, the "Finish" hold on z) and the cursor-aimed gun.
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/CameraFollow.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "support/scene_fixture.h"

namespace horde::test {
namespace {

// A camera 5 m up and 10 m behind a target at the origin, its trigger on a kinematic body, and
// two triggers around it: one tagged "Finish", one not.
const char* kFollowScene = R"({"objects": [
  {"name": "Target"},
  {"name": "Cam", "position": [0, 5, -10], "components": [
     {"type": "CameraFollow", "target": "/Target", "smoothing": 5},
     {"type": "SphereCollider", "isTrigger": true, "radius": 0.3},
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
  {"name": "Finish", "tag": "Finish", "position": [0, 5, -10], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [40, 20, 4]}]},
  {"name": "Other", "position": [0, 5, -10], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "enabled": false}]}]})";

class Follow {
public:
    SceneFixture f;
    Follow() { loaded = f.loadSceneText(kFollowScene); }
    bool loaded = false;
    Transform& cam() { return f.find("/Cam")->transform(); }
    Transform& target() { return f.find("/Target")->transform(); }
    CameraFollow& follow() { return *f.find("/Cam")->GetComponent<CameraFollow>(); }
};

TEST(CameraFollowTest, EasesATenthOfTheWayEachPhysicsStepWhateverTheFrameRate) {
    for (double fps : {25.0, 50.0, 200.0}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        Follow c;
        ASSERT_TRUE(c.loaded) << c.f.lastError();
        c.f.find("/Finish")->SetActive(false);
        EXPECT_EQ(c.follow().offset, Vector3(0, 5, -10));
        c.target().setPosition(Vector3(4, 0, 0));
        if (fps == 50) {  // one step a frame: 5 × 0.02 of the way
            c.f.frames(1, fps);
            EXPECT_NEAR(c.cam().position().x, 0.4f, 1e-5);
            EXPECT_EQ(c.cam().forward(), (c.target().position() - c.cam().position()).normalized());
            c.f.frames(49, fps);
        } else {
            c.f.simulate(1, fps);
        }
        // 50 steps in a second: x = 4 (1 - 0.9^50), however many frames they fell in.
        EXPECT_NEAR(c.cam().position().x, 4 * (1 - std::pow(0.9, 50)), 1e-3);
        EXPECT_NEAR(c.cam().position().z, -10, 1e-5);
    }
}

TEST(CameraFollowTest, InsideFinishTheCameraKeepsItsZGoingBackButFollowsForward) {
    Follow c;
    ASSERT_TRUE(c.loaded) << c.f.lastError();
    c.f.simulate(0.1);
    EXPECT_FALSE(c.follow().zMove);
    c.target().setPosition(Vector3(3, 1, -5));  // back along z
    c.f.simulate(2);
    EXPECT_NEAR(c.cam().position().x, 3, 1e-3);
    EXPECT_NEAR(c.cam().position().y, 6, 1e-3);
    EXPECT_NEAR(c.cam().position().z, -10, 1e-5);
    c.target().setPosition(Vector3(3, 1, 1));  // forward along z, still inside the trigger
    c.f.simulate(2);
    EXPECT_NEAR(c.cam().position().z, -9, 1e-3);
}

TEST(CameraFollowTest, LeavingAnyTriggerEndsTheHold) {
    Follow c;
    ASSERT_TRUE(c.loaded) << c.f.lastError();
    auto* other = c.f.find("/Other")->GetComponent<BoxCollider>();
    other->setEnabled(true);
    c.f.simulate(0.1);
    ASSERT_FALSE(c.follow().zMove);
    other->setEnabled(false);  // the untagged trigger ends its contact; "Finish" still holds the camera
    c.f.simulate(0.1);
    EXPECT_TRUE(c.follow().zMove);
    c.target().setPosition(Vector3(0, 0, -1));
    c.f.simulate(0.1);
    EXPECT_LT(c.cam().position().z, -10);
}

// A camera 10 m up looking straight down at a 20 m floor; the sky is beyond the floor's edge.
const char* kCursorScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 90}]},
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Gun", "rotation": [0, 30, 0]},
  {"name": "Aim", "components": [{"type": "CursorTrack", "gun": "/Gun"}]}]})";

TEST(CursorTrackTest, TheGunSitsOnTheNearPlaneUnderTheCursorAndAimsAtThePointBelow) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kCursorScene)) << f.lastError();
    Camera& cam = *Camera::main();
    Transform& gun = f.find("/Gun")->transform();
    for (Vector3 aimed : {Vector3(0, 0, 0), Vector3(3, 0, -2), Vector3(-6, 0, 5)}) {
        Vector3 screen = cam.WorldToScreenPoint(aimed);
        f.world().input().mousePosition = Vector2(screen.x, screen.y);
        f.frames(1);
        EXPECT_NEAR(cam.transform().InverseTransformPoint(gun.position()).z, cam.nearClipPlane, 1e-4);
        EXPECT_EQ(gun.forward(), (aimed - gun.position()).normalized());
    }
    // Over the sky (a screen corner looks past the floor's edge): the gun moves, its aim stays.
    Quaternion lastAim = gun.rotation();
    Vector3 lastPlace = gun.position();
    f.world().input().mousePosition = Vector2(0, 0);
    f.frames(1);
    EXPECT_NE(gun.position(), lastPlace);
    EXPECT_EQ(gun.rotation(), lastAim);
}

}  // namespace
}  // namespace horde::test
