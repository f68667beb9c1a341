// Aiming with the right stick: the dead zone, the remembered direction, firing mode, the
// direction counted from the camera's heading or taken in the screen plane, and bad setups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "aiming/aim_range.h"
#include "game/aiming/AimOnRightJoystickDirection.h"

using namespace horde;
using namespace horde::test;

namespace {
// The text in `fields` goes inside the component's JSON object right after its type, so it must be
// empty or begin with a comma, as in `, "UpOffset": 0.5`. The result ends with a comma, ready for
// more JSON to follow.
AimRangeParts withStickAim(const std::string& fields = "") {
    AimRangeParts parts;
    parts.player = R"({"type": "AimOnRightJoystickDirection")" + fields + "},";
    return parts;
}

/// The aim point's direction from the weapon pivot, and its distance (the tests keep the body
/// from turning, so that the pivot stays where the aim was measured from).
Vector3 aimOffset(const AimRange& r) {
    return AimOnRightJoystickDirection::AimPosition - r.pivot->transform().position();
}

// Call it before the frames that should see the push. Both axes are set, so a new call replaces
// the old push whole.
void stick(AimRange& r, float x, float y) {
    r.player->TurnSpeed = 0;
    r.axis("RotateHorizontal", x);
    r.axis("RotateVertical", y);
}
}  // namespace

TEST(StickAim, DeadZoneKeepsTheLastDirectionAndFiringModeAsTheyWere) {
    // The dead zone is counted per axis and includes its edge: 0.1 on both axes is about 0.14 long
    // and still counts as rest, while 0.11 on one axis is a push.
    struct Case {
        float x, y;
        bool inUse;
    } cases[] = {{0.05f, 0.08f, false}, {0.1f, -0.1f, false}, {0.11f, 0, true}, {0, -0.11f, true}, {-1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.x << ", " << c.y);
        AimRange r(withStickAim());
        auto* aim = r.get<AimOnRightJoystickDirection>("/Player");
        stick(r, 0, 1);  // a push forward first, then the stick where the case puts it
        r.f.frames(1);
        stick(r, c.x, c.y);
        r.f.frames(1);
        EXPECT_EQ(aim->IsUsingJoystick, c.inUse);
        EXPECT_EQ(r.player->FiringMode, c.inUse) << "inside the dead zone the push was let go";
        // The strength of a push does not matter: (-1, 1) is expected at (-3.54, 0, 3.54) and
        // (0.11, 0) at (5, 0, 0), each 5 m out. For the cases at rest the forward push of the
        // first frame is still the answer.
        const Vector3 wanted = c.inUse ? Vector3(c.x, 0, c.y).normalized() : Vector3::forward();
        EXPECT_NEAR(Vector3::Distance(aimOffset(r), wanted * 5), 0, 1e-3f);
        EXPECT_EQ(r.player->LookAtPosition, AimOnRightJoystickDirection::AimPosition);
        EXPECT_FALSE(r.player->AimAtCrosshair);
    }
}

TEST(StickAim, CountsTheStickFromTheCamerasHeading) {
    // A positive yaw turns forward (+z) towards +x and right (+x) towards -z. So at heading 90 a
    // push to the right, (1, 0), aims along -z, and a push forward aims along +x.
    struct Case {
        float heading;  // the camera's yaw, degrees
        float x, y;     // the stick
        Vector3 direction;
    } cases[] = {
        {0, 1, 0, {1, 0, 0}},  {0, 0, 1, {0, 0, 1}},    {90, 1, 0, {0, 0, -1}},
        {90, 0, 1, {1, 0, 0}}, {180, 0, 1, {0, 0, -1}}, {180, -1, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << ", stick " << c.x << ", " << c.y);
        AimRange r(withStickAim(R"(, "UpOffset": 0.5)"));
        r.camera->rotytarget = c.heading;
        r.f.frames(1);  // the camera takes its heading at once the first time
        stick(r, c.x, c.y);
        r.f.frames(1);
        // UpOffset is added to the height after the 5 m are measured out, so heading 90 with the
        // stick at (1, 0) expects an offset of (0, 0.5, -5).
        EXPECT_NEAR(Vector3::Distance(aimOffset(r), c.direction * 5 + Vector3::up() * 0.5f), 0, 1e-3f);
    }
}

TEST(StickAim, SideScrollerTakesTheStickInTheScreenPlane) {
    // UpOffset is 3 here, yet no expected point below contains it: in this mode the height comes
    // from the stick alone.
    AimRange r(withStickAim(R"(, "SidescrollerAimMode": true, "UpOffset": 3)"));
    r.f.frames(1);
    EXPECT_EQ(aimOffset(r), Vector3::zero()) << "never pushed: the aim rests on the pivot";
    stick(r, 0, 1);
    r.f.frames(1);
    EXPECT_NEAR(Vector3::Distance(aimOffset(r), Vector3(0, 5, 0)), 0, 1e-4f);
    stick(r, -1, -1);
    r.f.frames(1);
    EXPECT_NEAR(Vector3::Distance(aimOffset(r), Vector3(-1, -1, 0).normalized() * 5), 0, 1e-4f);
}

TEST(StickAim, FiringModeFollowsThePushUnlessTheItemBlocksIt) {
    {
        SCOPED_TRACE("an item that blocks firing mode");
        AimRange r(withStickAim());
        r.rifle->BlockFireMode = true;
        stick(r, 1, 0);
        r.f.frames(3);
        EXPECT_FALSE(r.player->FiringMode);
        EXPECT_NEAR(aimOffset(r).x, 5, 1e-3f) << "it aims all the same";
        r.player->FiringMode = true;  // set by something else meanwhile
        stick(r, 0, 0);
        r.f.frames(1);
        EXPECT_FALSE(r.player->FiringMode) << "the release clears it once";
        // The stick has been at rest since the frame before, so the coming frame has no release in
        // it. Clearing the mode there would override whoever else set it.
        r.player->FiringMode = true;
        r.f.frames(1);
        EXPECT_TRUE(r.player->FiringMode) << "and only once";
    }
    {
        SCOPED_TRACE("firing mode left alone");
        // With this option off a push does not set the firing mode, and a release does not clear
        // IsUsingJoystick, so in this setup the flag does not tell whether the stick is held now.
        AimRange r(withStickAim(R"(, "FireModeWhenHasJoystickDirection": false)"));
        auto* aim = r.get<AimOnRightJoystickDirection>("/Player");
        stick(r, 1, 0);
        r.f.frames(1);
        EXPECT_FALSE(r.player->FiringMode);
        stick(r, 0, 0);
        r.f.frames(1);
        EXPECT_TRUE(aim->IsUsingJoystick) << "nothing clears it";
    }
}

TEST(StickAim, DisabledLeavesTheLookAtPositionToOthers) {
    AimRange r(withStickAim(R"(, "Enabled": false)"));
    r.player->LookAtPosition = Vector3(7, 7, 7);
    stick(r, 1, 0);
    r.f.frames(2);
    EXPECT_EQ(r.player->LookAtPosition, Vector3(7, 7, 7));
    EXPECT_FALSE(r.player->FiringMode);
}

TEST(StickAim, IgnoresBrokenAxisReadings) {
    for (const float broken : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(testing::Message() << "RotateHorizontal " << broken);
        AimRange r(withStickAim());
        auto* aim = r.get<AimOnRightJoystickDirection>("/Player");
        stick(r, 0, 1);
        r.f.frames(1);
        // Only the horizontal axis breaks; the vertical one keeps the 1 from the push before. The
        // broken reading has to count as 0: NaN equals nothing, so the check on Xinput would fail
        // if it got through, and one bad component would spoil the whole aim point.
        r.f.world().input().axes["RotateHorizontal"] = broken;
        r.f.frames(2);
        EXPECT_EQ(aim->Xinput, 0);
        EXPECT_EQ(aim->Yinput, 1);
        EXPECT_TRUE(aim->IsUsingJoystick);
        EXPECT_TRUE(r.player->LookAtPosition.isFinite());
    }
}

TEST(StickAim, MissingPartsAreReportedOnceAndNothingMoves) {
    struct Case {
        const char* what;
        AimRangeParts parts;
        const char* error;
    } cases[] = {
        {"no camera controller",
         [] {
             auto p = withStickAim();
             p.camera = false;
             return p;
         }(),
         "AimOnRightJoystickDirection on 'Player': no QorCameraController with a camera in the scene"},
        {"not on the character",
         [] {
             AimRangeParts p;
             p.objects = R"({"name": "Stray", "components": [{"type": "AimOnRightJoystickDirection"}]},)";
             return p;
         }(),
         "AimOnRightJoystickDirection on 'Stray': no QorCharacterController on this object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AimRange r(c.parts);
        // In the second case the player has no add-on at all, so its own crosshair aim could
        // otherwise move LookAtPosition and hide what is tested.
        r.player->AimAtCrosshair = false;  // nothing else aims either
        r.player->LookAtPosition = Vector3(7, 7, 7);
        stick(r, 1, 0);
        r.f.frames(5);
        EXPECT_EQ(r.f.logs(LogLevel::Error), std::vector<std::string>{c.error});
        EXPECT_EQ(r.player->LookAtPosition, Vector3(7, 7, 7));
    }
    {
        SCOPED_TRACE("no weapon pivot");
        AimRange r(withStickAim());
        r.player->PivotItemRotation = nullptr;
        r.f.frames(5);
        EXPECT_EQ(r.f.logs(LogLevel::Error),
                  std::vector<std::string>{
                      "AimOnRightJoystickDirection on 'Player': the character has no PivotItemRotation"});
    }
}
