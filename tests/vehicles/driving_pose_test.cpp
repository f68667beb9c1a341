// The driving pose on a floating sled whose speed the test sets: hands on the grips, knee hints
// spread and steered, feet on the rests or down on the ground when slow, the look ahead and the
// spine leans, each growing with speed up to 15 and no further.
#include <gtest/gtest.h>

#include "vehicles/drive_scene.h"

using namespace horde;
using namespace horde::test;

namespace {
constexpr float kW = 0.5f;  // the sled's HintMovementWeight

std::string text(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
void expectNear(Vector3 a, Vector3 b, float tolerance, const std::string& what) {
    EXPECT_LT(Vector3::Distance(a, b), tolerance) << what << ": " << text(a) << " vs " << text(b);
}
}  // namespace

TEST(DrivingPose, HandsOnTheGripsKneesAndLookGrowWithSpeedUpToFifteen) {
    struct Case {
        float speed, steering;
        float leftX, rightX;  // knee hints across, in the player's axes (metres)
    } cases[] = {
        {0, 1, -3 * kW, 3 * kW},          // stopped: no swing whatever the lock
        {10, 1, -3 * kW, 3 * kW + 3},     // full right at 10: the right knee swings 3 m out
        {10, -1, -3 * kW - 3, 3 * kW},    // full left at 10
        {15, 1, -3 * kW, 3 * kW + 4.5f},  // the most there is
        {20, 1, -3 * kW, 3 * kW + 4.5f},  // treated as 15
    };
    for (const Case& c : cases) {
        const std::string how = "speed " + std::to_string(c.speed) + ", steering " + std::to_string(c.steering);
        DriveTrack t;
        ASSERT_TRUE(t.player->IsDriving);
        t.drive(c.speed, c.steering, 0);
        EXPECT_NEAR(t.sled->GetVehicleCurrentSpeed(1), c.speed, 0.01f) << how;
        EXPECT_NEAR(t.sled->smoothedHorizontal, c.steering, 1e-4f) << how;
        Animator& a = *t.anim;
        for (auto [goal, grip] :
             {std::pair{AvatarIKGoal::LeftHand, "LeftGrip"}, std::pair{AvatarIKGoal::RightHand, "RightGrip"}}) {
            expectNear(a.GetIKPosition(goal), t.target(grip).position(), 1e-4f, how + ", " + grip);
            EXPECT_LT(Quaternion::Angle(a.GetIKRotation(goal), t.target(grip).rotation()), 0.01f) << how;
            EXPECT_EQ(a.GetIKPositionWeight(goal), 1) << how;
        }
        expectNear(a.GetIKHintPosition(AvatarIKHint::LeftKnee), t.inPlayerAxes({c.leftX, 0, 10}), 1e-3f,
                   how + ", left knee");
        expectNear(a.GetIKHintPosition(AvatarIKHint::RightKnee), t.inPlayerAxes({c.rightX, 0, 10}), 1e-3f,
                   how + ", right knee");
        EXPECT_FLOAT_EQ(a.GetIKHintPositionWeight(AvatarIKHint::LeftKnee), kW) << how;
        // The look point: 10 m ahead along the sled, 0.6 m up, 8 m to the side at full lock.
        const Transform& s = t.sled->transform();
        expectNear(a.GetLookAtPosition(),
                   t.player->transform().position() + s.forward() * 10 + s.up() * 0.6f + s.right() * (8 * c.steering),
                   1e-3f, how + ", look");
    }
}

TEST(DrivingPose, FeetGoDownOnTheGroundWhenSlowAndOntoTheRestsFromSpeedFive) {
    struct Case {
        const char* how;
        float speed;
        bool ground;  // the foot rays see the ground's layer
        float share;  // of the way from the ground point to the rest
    } cases[] = {
        {"stopped", 0, true, 0}, {"at 2.5, halfway", 2.5f, true, 0.5f},    {"at 5", 5, true, 1},
        {"at 10", 10, true, 1},  {"stopped, rays that miss", 0, false, 1},
    };
    for (const Case& c : cases) {
        DriveTrack t;
        if (!c.ground) t.pose->GroundLayer = LayerMask();
        t.drive(c.speed, 0, 0);
        Animator& a = *t.anim;
        const Vector3 F = t.sled->transform().forward(), R = t.sled->transform().right();
        for (auto [goal, rest, side] : {std::tuple{AvatarIKGoal::LeftFoot, "LeftRest", -1.0f},
                                        std::tuple{AvatarIKGoal::RightFoot, "RightRest", 1.0f}}) {
            const Transform& r = t.target(rest);
            // The ray starts a fifth of the speed ahead and 0.2 m outboard; the foot stands 0.15 m
            // above where it meets the flat ground.
            Vector3 down = r.position() + F * (c.speed / 5) + R * (0.2f * side);
            down.y = 0.15f;
            const Vector3 expected = Vector3::Lerp(down, r.position(), c.share);
            expectNear(a.GetIKPosition(goal), expected, 2e-3f, std::string(c.how) + ", " + rest);
            EXPECT_EQ(a.GetIKPositionWeight(goal), 1) << c.how;
            const Quaternion rotation = a.GetIKRotation(goal);
            if (c.speed >= 5) {
                EXPECT_LT(Quaternion::Angle(rotation, r.rotation()), 0.1f) << c.how << ": the rest's own rotation";
            } else if (c.ground && c.speed == 0) {
                EXPECT_LT(Vector3::Angle(rotation * Vector3::up(), Vector3::up()), 0.1f)
                    << c.how << ": flat on the ground";
            }
        }
        // The working targets carry the placed feet.
        expectNear(t.pose->LeftFootTargetPosition->transform().position(), a.GetIKPosition(AvatarIKGoal::LeftFoot),
                   1e-4f, c.how);
    }
}

TEST(DrivingPose, WithoutFootPlacementTheFeetStayOnTheRests) {
    for (bool onVehicle : {false, true}) {
        DriveTrack t;
        (onVehicle ? t.sled->AnimationWeights.FootPlacement : t.pose->FootPlacer) = false;
        t.drive(0, 0, 0);
        expectNear(t.anim->GetIKPosition(AvatarIKGoal::LeftFoot), t.target("LeftRest").position(), 1e-4f, "left");
        expectNear(t.anim->GetIKPosition(AvatarIKGoal::RightFoot), t.target("RightRest").position(), 1e-4f, "right");
    }
}

TEST(DrivingPose, SpineLeansForwardWithThrottleAndSidewaysWithSteering) {
    struct Case {
        const char* how;
        float speed, steering, throttle, leanDirection;
        BodyLeanInert::Axis forwardAxis;
        Vector3 degrees;  // added to the spine's world Euler angles
    } cases[] = {
        {"stopped", 0, 1, 1, 0.2f, BodyLeanInert::Axis::X, {0, 0, 0}},
        {"throttle and full right at 10", 10, 1, 1, 0.2f, BodyLeanInert::Axis::X, {2.5f, 0.8f * -2, 0.2f * -2}},
        {"full right at 20 is as at 15", 20, 1, 1, 0.2f, BodyLeanInert::Axis::X, {3.75f, 0.8f * -3, 0.2f * -3}},
        {"side lean about the vertical only", 10, 1, 0, 0, BodyLeanInert::Axis::X, {0, -2, 0}},
        {"side lean about the side axis only", 10, 1, 0, 1, BodyLeanInert::Axis::X, {0, 0, -2}},
        {"lean direction clamped above 1", 10, 1, 0, 3, BodyLeanInert::Axis::X, {0, 0, -2}},
        {"lean direction clamped below 0", 10, 1, 0, -1, BodyLeanInert::Axis::X, {0, -2, 0}},
        {"forward lean about an axis that is none", 10, 0, 1, 0.2f, static_cast<BodyLeanInert::Axis>(7), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto spineAfter = [&](bool lean) {
            DriveTrack t;
            t.pose->SpineLean = lean;
            t.pose->LeanDirection = c.leanDirection;
            t.pose->ForwardLeanAxis = c.forwardAxis;
            t.drive(c.speed, c.steering, c.throttle);
            return t.anim->GetBoneTransform(HumanBodyBones::Spine)->rotation();
        };
        const Quaternion plain = spineAfter(false), leaned = spineAfter(true);
        const Quaternion expected = Quaternion::Euler(plain.eulerAngles() + c.degrees);
        EXPECT_LT(Quaternion::Angle(leaned, expected), 0.05f) << c.how;
    }
}

TEST(DrivingPose, NothingIsPosedUnlessSeatedUnragdolledAndEveryTargetIsThere) {
    struct Case {
        const char* how;
        void (*spoil)(DriveTrack&);
    } cases[] = {
        {"out of the vehicle", [](DriveTrack& t) { t.player->GetComponent<DriveVehicles>()->ExitVehicle(); }},
        {"ragdolled", [](DriveTrack& t) { t.player->IsRagdolled = true; }},
        {"no left grip", [](DriveTrack& t) { t.sled->InverseKinematicTargetPositions.LeftHandPositionIK = nullptr; }},
        {"no seat", [](DriveTrack& t) { t.sled->InverseKinematicTargetPositions.PlayerLocation = nullptr; }},
        {"switched off", [](DriveTrack& t) { t.pose->Enabled = false; }},
    };
    for (const Case& c : cases) {
        DriveTrack t;
        c.spoil(t);
        t.drive(10, 1, 1);
        for (AvatarIKGoal g :
             {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot})
            EXPECT_EQ(t.anim->GetIKPositionWeight(g), 0) << c.how;
    }
}
