// Aiming at the pointer: the 3D mode's ray into the scene (hit, sky, kept aim, easing), the side
// view's plane, the setups it cannot work with, and the aim point's scene-view marker.
#include <gtest/gtest.h>

#include "aiming/aim_range.h"
#include "game/aiming/AimOnMousePosition.h"
#include "game/aiming/AimOnRightJoystickDirection.h"
#include "platform/rendering.h"

using namespace horde;
using namespace horde::test;

namespace {
constexpr Vector2 kOverWall{640, 360};  // the screen's centre: the wall 20 m ahead
constexpr Vector2 kOverSky{640, 715};   // the top row: nothing there

AimRangeParts withPointerAim(const std::string& fields) {
    AimRangeParts parts;
    parts.player = R"({"type": "AimOnMousePosition")" + fields + "},";
    return parts;
}
}  // namespace

TEST(PointerAim, ThreeDimensionalModeAimsJustOffWhatThePointerIsOver) {
    struct Case {
        const char* what;
        const char* fields;
        double fps;
        Vector2 first, second;  // pointer in the first frame, then in the second
        bool atOrigin;          // after the second frame
        bool keptFirst;         // after the second frame, the aim of the first
    } cases[] = {
        {"over the wall", "", 10, kOverWall, kOverWall, false, false},
        {"over the sky", "", 10, kOverWall, kOverSky, true, false},
        {"over the sky, kept", R"(, "PreventResetingAimPosition": true)", 10, kOverWall, kOverSky, false, true},
        {"disabled", R"(, "Enabled": false)", 10, kOverWall, kOverWall, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AimOnMousePosition::AimPosition = Vector3::zero();
        AimRange r(withPointerAim(c.fields));
        EXPECT_FALSE(r.player->AimAtCrosshair) << "the add-on takes the aim over";
        r.pointer(c.first);
        r.f.frames(1, c.fps);
        const Vector3 first = AimOnMousePosition::AimPosition;
        r.pointer(c.second);
        r.f.frames(1, c.fps);
        const Vector3 aim = AimOnMousePosition::AimPosition;
        EXPECT_EQ(r.player->LookAtPosition, aim);
        if (c.atOrigin) {
            EXPECT_LT(aim.sqrMagnitude(), 1e-10f);
        } else if (c.keptFirst) {
            EXPECT_EQ(aim, first);
        } else {
            // At 10 frames a second the aim jumps onto its target: 0.1 m before the wall's face.
            EXPECT_NEAR(aim.z, 19.75f - 0.1f, 1e-3f);
        }
    }
}

TEST(PointerAim, AHitRightOnTheWorldsOriginCountsAsNothingHit) {
    struct Case {
        const char* fields;
        bool kept;  // the aim of the first frame stays; else the aim goes to the origin
    } cases[] = {{"", false}, {R"(, "PreventResetingAimPosition": true)", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept ? "kept" : "reset");
        AimRange r(withPointerAim(c.fields));
        // The camera held straight above the origin, looking down on the ground there.
        r.camera->FollowTarget = nullptr;
        r.camera->mCamera->transform().setPosition(Vector3(0, 10, 0));
        r.camera->mCamera->transform().setRotation(Quaternion::Euler(90, 0, 0));
        r.pointer(Vector2(900, 500));  // some way off the origin
        r.f.frames(1, 10);
        const Vector3 first = AimOnMousePosition::AimPosition;
        ASSERT_GT(first.sqrMagnitude(), 1);
        ASSERT_NEAR(first.y, 0.1f, 1e-4f) << "on the ground, off its face";
        r.pointer(kOverWall);  // the screen's centre: the origin itself
        r.f.frames(1, 10);
        EXPECT_EQ(AimOnMousePosition::AimPosition, c.kept ? first : Vector3::zero());
    }
}

TEST(PointerAim, EasesBySixthsAtSixtyFramesASecond) {
    AimOnMousePosition::AimPosition = Vector3::zero();
    AimRange r(withPointerAim(""));
    r.pointer(kOverWall);
    r.f.frames(1, 60);
    EXPECT_NEAR(AimOnMousePosition::AimPosition.z, 19.65f / 6, 1e-3f);
    r.f.frames(1, 60);
    EXPECT_NEAR(AimOnMousePosition::AimPosition.z, 19.65f * (1 - 25.0f / 36), 1e-3f);
}

TEST(PointerAim, SideViewAimsInTheCharactersPlaneUnlessThePointerIsRightAboveIt) {
    // A camera 10 m in front of the character looking at its spine; the pointer at a point of
    // the character's plane, some way to its side.
    const char* sideCamera = R"(
  {"name": "SideCamera", "tag": "MainCamera", "position": [0, 1.2, -10], "components": [{"type": "Camera"}]},)";
    struct Case {
        float side, height;  // where the pointer is, in the character's plane, metres
        float z;             // the aim point's depth
    } cases[] = {{2, 1.2f, 0}, {-1.5f, 3, 0}, {0, 3, -3}, {0.5f, 0.5f, -1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " m to the side, " << c.height << " m up");
        AimOnMousePosition::AimPosition = Vector3::zero();
        AimRangeParts parts = withPointerAim(R"(, "TwoDimensional": true)");
        parts.camera = false;
        parts.objects = sideCamera;
        AimRange r(parts);
        const Vector3 screen = Camera::main()->WorldToScreenPoint(Vector3(c.side, c.height, 0));
        r.pointer(Vector2(screen.x, screen.y));
        r.f.frames(1, 10);
        const Vector3 aim = AimOnMousePosition::AimPosition;
        // The ray's point at the spine's distance lies a little in front of the plane.
        EXPECT_NEAR(aim.x, c.side, 0.15f);
        EXPECT_NEAR(aim.y, c.height, 0.15f);
        EXPECT_NEAR(aim.z, -3 + 3 * Mathf::Clamp01(std::fabs(aim.x)), 1e-3f);
        EXPECT_NEAR(aim.z, c.z, 0.3f);
        EXPECT_EQ(r.player->LookAtPosition, aim);
    }
}

TEST(PointerAim, MissingPartsAreReportedOnceAndAimGoesNowhere) {
    {
        SCOPED_TRACE("no camera");
        AimOnMousePosition::AimPosition = Vector3(1, 2, 3);
        AimRangeParts parts = withPointerAim("");
        parts.camera = false;
        AimRange r(parts);
        r.f.frames(5);
        EXPECT_EQ(r.f.logs(LogLevel::Error),
                  std::vector<std::string>{"AimOnMousePosition on 'Player': no camera; aiming at the origin"});
        EXPECT_EQ(r.player->LookAtPosition, Vector3::zero());
    }
    {
        SCOPED_TRACE("not on the character");
        AimRangeParts parts;
        parts.objects = R"({"name": "Stray", "components": [{"type": "AimOnMousePosition"}]},)";
        AimRange r(parts);
        r.f.frames(5);
        EXPECT_EQ(r.f.logs(LogLevel::Error),
                  std::vector<std::string>{"AimOnMousePosition on 'Stray': no QorCharacterController on this object"});
    }
}

TEST(PointerAim, HandsTheAimBackToTheCrosshairWhenDisabled) {
    AimRange r(withPointerAim(""));
    auto* aim = r.get<AimOnMousePosition>("/Player");
    aim->setEnabled(false);
    EXPECT_TRUE(r.player->AimAtCrosshair);
    aim->setEnabled(true);
    EXPECT_FALSE(r.player->AimAtCrosshair);
}

TEST(AimMarkers, BothAimAddOnsMarkTheirAimPointWithTwoRedSquares) {
    struct Case {
        const char* component;
        Vector3* aim;  // the add-on's shared aim point
        bool inViewPlane;
    } cases[] = {
        {R"({"type": "AimOnMousePosition"},)", &AimOnMousePosition::AimPosition, false},
        {R"({"type": "AimOnMousePosition", "TwoDimensional": true},)", &AimOnMousePosition::AimPosition, true},
        {R"({"type": "AimOnRightJoystickDirection"},)", &AimOnRightJoystickDirection::AimPosition, false},
        {R"({"type": "AimOnRightJoystickDirection", "SidescrollerAimMode": true},)",
         &AimOnRightJoystickDirection::AimPosition, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        AimRangeParts parts;
        parts.player = c.component;
        AimRange r(parts);
        *c.aim = Vector3(1, 2, 3);
        std::vector<Gizmo> squares;
        for (const Gizmo& g : Gizmos::Collect(r.f.world()))
            if (g.color == Color::red()) squares.push_back(g);
        ASSERT_EQ(squares.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const float across = i == 0 ? 0.1f : 0.5f;
            EXPECT_EQ(squares[i].shape, Gizmo::Shape::WireCube);
            EXPECT_EQ(squares[i].center, Vector3(1, 2, 3));
            EXPECT_EQ(squares[i].size, c.inViewPlane ? Vector3(across, across, 0) : Vector3(across, 0, across));
        }
    }
    AimOnMousePosition::AimPosition = AimOnRightJoystickDirection::AimPosition = Vector3::zero();
}
