// The kit's player character: moves relative to the camera, walks, runs, crouches and jumps,
// turns to its aim in firing mode, drives its animator by the parameter table's names, and dies
// with its health. The camera orbits, keeps its limits and stays out of walls.
#include <gtest/gtest.h>

#include "kit/kit_scene.h"
#include "platform/animation.h"
#include "platform/rendering.h"

using namespace horde;
using namespace horde::test;

namespace {
// Zeroes the height so that distances and angles compare on the ground plane: {3, 4, 5} becomes
// {3, 0, 5}.
Vector3 flat(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

TEST(Character, WalksRunsAndCrouchesRelativeToTheCamera) {
    // The expected directions follow from the yaw: forward is (sin yaw, 0, cos yaw) and right is
    // (cos yaw, 0, -sin yaw). Forward at 90 degrees is therefore +x, and right at 180 degrees is
    // -x.
    struct Case {
        const char* how;
        float yaw;   // camera heading, degrees
        float h, v;  // movement axes
        bool run, crouch;
        Vector3 direction;
        float speed;  // m/s once up to speed
    } cases[] = {
        {"forward", 0, 0, 1, false, false, {0, 0, 1}, 2.6f},
        {"forward with the camera turned right", 90, 0, 1, false, false, {1, 0, 0}, 2.6f},
        {"right with the camera turned round", 180, 1, 0, false, false, {-1, 0, 0}, 2.6f},
        {"running", 0, 0, 1, true, false, {0, 0, 1}, 5.5f},
        {"crouched", 0, 0, 1, false, true, {0, 0, 1}, 1.4f},
    };
    for (const Case& c : cases) {
        KitRange r;
        // Sets the heading to turn to, not the current one; the simulated second before the
        // measurement gives the view time to arrive.
        r.camera->rotytarget = c.yaw;
        r.f.frames(2);
        // C is tapped for one frame and released, yet IsCrouched is checked two seconds later, so
        // crouching has to outlast the key.
        if (c.crouch) {
            r.hold("C", true);
            r.f.frames(1);
            r.hold("C", false);
        }
        r.hold("LeftShift", c.run);
        r.axis("Horizontal", c.h);
        r.axis("Vertical", c.v);
        // This second is left out of the measurement because the player is still gathering speed
        // and turning.
        r.f.simulate(1.0);
        const Vector3 from = r.player->transform().position();
        r.f.simulate(1.0);
        // The distance covered in exactly one second equals the speed in m/s, so 2.6 m here means
        // 2.6 m/s.
        const Vector3 moved = flat(r.player->transform().position() - from);
        EXPECT_NEAR(moved.magnitude(), c.speed, 0.1f) << c.how;
        EXPECT_LT(Vector3::Angle(moved, c.direction), 2.0f) << c.how;
        EXPECT_LT(Vector3::Angle(flat(r.player->transform().forward()), c.direction), 2.0f)
            << c.how << ": it faces its way";
        EXPECT_EQ(r.player->IsRunning, c.run) << c.how;
        EXPECT_EQ(r.player->IsCrouched, c.crouch) << c.how;
        Animator* anim = r.player->animator();
        // The pointer is dereferenced below, so a missing animator ends the whole test, including
        // the cases still to come.
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(anim->GetBool("Moving")) << c.how;
        EXPECT_EQ(anim->GetBool("Running"), c.run) << c.how;
        EXPECT_EQ(anim->GetBool("Crouched"), c.crouch) << c.how;
        // The animator gets the speed in m/s, not as a fraction of the top speed.
        EXPECT_NEAR(anim->GetFloat("Speed"), c.speed, 0.1f) << c.how;
    }
}

TEST(Character, JumpsAndLandsButNotWhileCrouched) {
    KitRange r;
    // The player has to settle on the ground first, since the jump below starts from there.
    r.f.simulate(0.5);
    EXPECT_TRUE(r.player->IsGrounded);
    r.hold("Jump", true);
    r.f.frames(1);
    r.hold("Jump", false);
    float top = 0;
    bool leftGround = false;
    // A 5 m/s jump lasts about 2 * 5 / 9.81 = 1.02 s, so the loop has to run longer than that for
    // the landing checks after it to hold.
    for (int i = 0; i < 90; ++i) {
        r.f.frames(1);
        top = std::max(top, r.player->transform().position().y);
        // Collected over all the frames, because by the end of the loop the player is back on the
        // ground.
        leftGround |= !r.player->IsGrounded;
    }
    EXPECT_TRUE(leftGround);
    // The height is v * v / (2 * g) = 25 / 19.62 = 1.27 m; the tolerance allows for the peak
    // falling between two frames.
    EXPECT_NEAR(top, 25.0f / (2 * 9.81f), 0.15f) << "a 5 m/s jump rises about 1.27 m";
    EXPECT_TRUE(r.player->IsGrounded);
    EXPECT_FALSE(r.player->IsJumping);

    r.hold("C", true);
    r.f.frames(1);
    r.hold("C", false);
    r.hold("Jump", true);
    r.f.frames(10);
    // At 60 frames a second, an uncrouched jump would be about 0.7 m up after ten frames, far
    // above this bound.
    EXPECT_LT(r.player->transform().position().y, 0.05f);
}

TEST(Character, InFiringModeFacesItsAimAndStrafes) {
    KitRange r;
    r.camera->rotytarget = 90;
    r.f.frames(3);
    r.hold("Fire2", true);  // aim
    r.axis("Horizontal", 1);
    r.f.simulate(1.5);
    EXPECT_TRUE(r.player->IsAiming);
    EXPECT_TRUE(r.player->FiringMode);
    EXPECT_LT(Vector3::Angle(flat(r.player->transform().forward()), {1, 0, 0}), 3.0f)
        << "it faces where the camera looks";
    // With the yaw at 90 degrees the camera looks along +x and its right is -z, so a step to the
    // right shows as negative z velocity while the body still faces +x.
    EXPECT_LT(r.player->velocity().z, -2.0f) << "and steps to the camera's right";
    EXPECT_NEAR(flat(r.player->velocity()).magnitude(), r.player->AimingSpeed, 0.05f);
    EXPECT_TRUE(r.player->animator()->GetBool("FireMode"));
    EXPECT_GT(r.player->animator()->GetFloat("Horizontal"), 0.5f) << "the animator sees it stepping sideways";
}

TEST(Character, DiesWithItsHealthAndStopsShooting) {
    KitRange r;
    r.f.frames(2);
    // The damage comes before the trigger and the movement axis, so both reach a player who is
    // already dead.
    r.player->GetComponent<QorHealth>()->DoDamage(150, {});
    r.hold("Fire1", true);
    r.axis("Vertical", 1);
    r.f.simulate(0.5);
    EXPECT_TRUE(r.player->IsDead);
    EXPECT_TRUE(r.player->animator()->GetBool("Die"));
    // The scene loads the rifle with 30 rounds, so an unchanged count means that no shot was
    // fired.
    EXPECT_EQ(r.rifle->BulletsAmounts, 30);
    // The player starts at the origin, so its flat position is also the distance it has moved.
    EXPECT_LT(flat(r.player->transform().position()).magnitude(), 0.01f);
}

TEST(Camera, TurnsWithThePointerWithinItsPitchLimits) {
    KitRange r;
    r.f.frames(1);
    r.axis("Mouse X", 1);
    r.f.frames(10);
    // Ten frames at one unit each give 10 * 3 = 30 degrees, whatever the frame time. This is the
    // target; the view itself is checked after it has had time to follow.
    EXPECT_NEAR(r.camera->rotytarget, 30, 1e-3) << "3 degrees per unit of Mouse X a frame";
    r.axis("Mouse X", 0);
    r.f.simulate(0.5);
    EXPECT_NEAR(r.camera->currentYaw(), 30, 0.1);
    r.axis("Mouse Y", -1);  // pointer down: look down
    r.f.simulate(1.0);
    // A full second of downward motion pushes the pitch into its limit, where the target must stop
    // exactly. Positive pitch looks down.
    EXPECT_FLOAT_EQ(r.camera->rotxtarget, r.camera->MaxRotX);
    r.axis("Mouse Y", 0);
    r.camera->rotxtarget = 350;  // an aim add-on's look angle: 10 degrees up
    r.f.simulate(0.5);
    // 350 and -10 are the same angle, and the pitch is expected back in its signed form.
    EXPECT_NEAR(r.camera->currentPitch(), -10, 0.1);
    r.hold("Fire2", true);
    r.f.simulate(1.0);
    // The distance runs from the rig's own position to the camera object beneath it.
    EXPECT_NEAR(Vector3::Distance(r.camera->transform().position(), r.camera->mCamera->transform().position()),
                r.camera->AimDistance, 0.01f)
        << "aiming pulls it in";
    // Paused: the pointer does not turn it.
    Time::setTimeScale(0);
    r.axis("Mouse X", 1);
    r.f.frames(5);
    // The target still holds the 30 degrees of the first turn, so five frames of pointer motion at
    // time scale 0 must add nothing.
    EXPECT_NEAR(r.camera->rotytarget, 30, 1e-3);
}

TEST(Camera, StaysOutOfWallsAndSeesWhatIsAtItsCentre) {
    // The wall is 0.2 deep and centred at z = -1.5, so its near face is at -1.4. It sets no layer,
    // and the rig's collision mask lists layer 0.
    KitRange r(
        R"({"name": "Wall", "position": [0, 1.5, -1.5], "components": [{"type": "BoxCollider", "size": [10, 3, 0.2]}]},)");
    r.f.frames(2);
    const Vector3 cam = r.camera->mCamera->transform().position();
    EXPECT_GT(cam.z, -1.4f) << "pulled in front of the wall behind the player";
    // The board is on layer 8 with its face at z = 19.75, about 20 m from the camera: within 50
    // but beyond 15.
    EXPECT_EQ(r.camera->GetObjectOnCameraCenter(50, LayerMask::of(8)), r.f.find("/Board"));
    EXPECT_EQ(r.camera->GetObjectOnCameraCenter(15, LayerMask::of(8)), nullptr) << "beyond its distance";
    EXPECT_EQ(r.camera->GetObjectOnCameraCenter(50, LayerMask::of(3)), nullptr) << "not on its layers";
}

TEST(Kit, GameManagerRegistersThePlayerAndSlowMotionRecoversUnlessTimeIsTakenOver) {
    {
        KitRange r(R"({"name": "Kit", "components": [{"type": "QorGameManager"}, {"type": "QorSlowmotion"}]},)");
        r.f.frames(1);
        EXPECT_EQ(QorGameManager::InstancedPlayer.get(), r.player);
        QorSlowmotion::DoSlowMotion(0.1f, 5);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
        r.f.simulate(2.0);
        // Two seconds at 1/5 a second add 0.4 to the starting 0.1.
        EXPECT_NEAR(Time::timeScale(), 0.5f, 0.02f) << "back towards 1 by 1/5 a real second";
        r.f.simulate(3.0);
        // Five seconds would bring the scale to 1.1, so the recovery has to stop at 1.
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        // Slow motion is started again so that a recovery is under way when the pause sets the
        // scale to 0.
        QorSlowmotion::DoSlowMotion(0.1f, 5);
        r.f.frames(2);
        Time::setTimeScale(0);  // a pause menu
        r.f.simulate(1.0);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "slow motion never undoes a pause";
    }

    // The block above has destroyed its range by now, so this empty scene has neither a game
    // manager nor a slow-motion component.
    SceneFixture bare;
    ASSERT_TRUE(bare.loadSceneText(R"({"objects": []})"));
    QorSlowmotion::DoSlowMotion(0.1f, 5);
    // The block ended at time scale 0, so reading 1 here also shows that the old scale does not
    // carry over into a new scene.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "no facility, no slow motion";
    EXPECT_FALSE(QorGameManager::InstancedPlayer) << "the last scene's player is gone";
}
