// The gravity sphere: bodies within its radius pushed along the line through its centre with a
// force that falls off as mass / (distance × radius), far ones turned to point up along that line,
// kit characters near it turned to stand on it, and a sphere of no size named once and harmless.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "game/vehicles/GravitySphere.h"
#include "platform/kit.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {
/// A sphere at the origin (fields from `sphereFields`) and one floating ball of `mass` at `ball`.
std::string sphereScene(const std::string& sphereFields, Vector3 ball, const std::string& extra = "", float mass = 2) {
    auto v = [](Vector3 p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
    };
    return R"({"objects": [)" + extra + R"({"name": "Planet", "components": [{"type": "GravitySphere")" + sphereFields +
           R"(}]}, {"name": "Ball", "position": )" + v(ball) + R"(, "components": [
             {"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody", "mass": )" +
           std::to_string(mass) + R"(, "useGravity": false}]}]})";
}

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

TEST(GravitySphere, PushesAlongTheLineThroughTheCentreFallingOffWithDistance) {
    struct Case {
        const char* how;
        Vector3 ball;
        float force;  // newtons along the outward line after one 0.02 s frame
    } cases[] = {
        {"4 m out: 9.8 × 100 × 0.02 × 2 / (4 × 10)", {0, 4, 0}, 0.98f},
        {"at the radius", {10, 0, 0}, 9.8f * 100 * 0.02f * 2 / 100},
        {"centre beyond the radius, collider within", {0, 0, -10.05f}, 9.8f * 100 * 0.02f * 2 / (10.05f * 10)},
        {"beyond", {0, 10.2f, 0}, 0},
        {"at the very centre", {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(sphereScene("", c.ball))) << f.lastError();
        // Frames as long as the physics step: the force found in one frame acts in the next step.
        f.frames(2, 50);
        Rigidbody* ball = f.find("/Ball")->GetComponent<Rigidbody>();
        const Vector3 v = ball->velocity();
        ASSERT_TRUE(finite(v) && finite(ball->position())) << c.how;
        EXPECT_NEAR(v.magnitude(), c.force / 2 * 0.02f, 1e-5f) << c.how;
        if (c.force > 0) {
            EXPECT_LT(Vector3::Angle(v, c.ball), 0.01f) << c.how << ": outward for a positive force";
        }
    }
}

TEST(GravitySphere, TurnsBodiesBeyondTheStopDistanceAndCharactersWithinIt) {
    struct Case {
        float distance;
        bool bodyTurned, characterTurned;
    } cases[] = {{3, false, true}, {5, false, false}, {5.5f, true, false}, {6, true, false}};
    for (const Case& c : cases) {
        SceneFixture f;
        const std::string character = R"({"name": "Walker", "position": [)" + std::to_string(-c.distance) +
                                      R"(, 0, 0], "components": [{"type": "CharacterController", "center": [0, 0.9, 0],
            "height": 1.8, "radius": 0.3}, {"type": "QorCharacterBrain"}]},)";
        ASSERT_TRUE(
            f.loadSceneText(sphereScene(R"(, "AlignRigidbodies": true, "Force": -9.8)", {0, 0, c.distance}, character)))
            << f.lastError();
        Transform& ball = f.find("/Ball")->transform();
        const Quaternion before = ball.rotation();
        f.frames(3, 50);
        EXPECT_EQ(Quaternion::Angle(before, ball.rotation()) > 0.01f, c.bodyTurned) << c.distance << " m";
        auto* walker = f.find("/Walker")->GetComponent<QorCharacterBrain>();
        const Vector3 expected = c.characterTurned ? Vector3::left() : Vector3::up();
        EXPECT_LT(Vector3::Angle(walker->UpDirection, expected), 0.01f) << c.distance << " m";
    }
}

TEST(GravitySphere, TurnsLightFarBodiesSlowlyAndHeavyNearOnesAtOnce) {
    // Radius 10, AlignForce 35, one 0.02 s frame: the body turns from world up towards the
    // outward line by the share t = clamp01(mass / (d × 10) × 35 × 0.02) of a normalised lerp.
    struct Case {
        const char* how;
        float mass, distance;
    } cases[] = {
        {"light and far: t = 0.00078", 0.1f, 9},
        {"mass 2 at 6 m: t = 0.023", 2, 6},
        {"heavy and near: t = 1.17, clamped to 1", 100, 6},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        ASSERT_TRUE(
            f.loadSceneText(sphereScene(R"(, "AlignRigidbodies": true, "Force": 0)", {0, 0, c.distance}, "", c.mass)))
            << f.lastError();
        f.frames(1, 50);
        const float t = std::fmin(c.mass / (c.distance * 10) * 35 * 0.02f, 1.0f);
        // The turn of 90 degrees about x, taken a share t of the way as a normalised lerp.
        const float s = std::sin(45 * Mathf::Deg2Rad), w = std::cos(45 * Mathf::Deg2Rad);
        const float expected = 2 * std::atan2(t * s, 1 - t + t * w) * Mathf::Rad2Deg;
        const Vector3 up = f.find("/Ball")->transform().up();
        EXPECT_NEAR(Vector3::Angle(Vector3::up(), up), expected, 1e-3f + expected * 1e-3f) << c.how;
        EXPECT_LT(Vector3::Angle(Vector3::Cross(Vector3::up(), up), Vector3::right()), 0.01f) << c.how;
    }
}

TEST(GravitySphere, ChangeAppliesTheLawForAnyCentreAndHandsBackEveryCollider) {
    SceneFixture f;
    ASSERT_TRUE(
        f.loadSceneText(sphereScene(R"(, "Radious": 0.01)", {20, 4, 0}, R"({"name": "Wall", "position": [22, 0, 0],
        "components": [{"type": "BoxCollider"}]},)")))
        << f.lastError();
    f.frames(1, 50);
    std::vector<Collider*> touched;
    GravitySphere::Change({20, 0, 0}, touched, 10, 9.8f, false, 5, 35);
    EXPECT_EQ(touched.size(), 2u) << "the ball and the wall without a body";
    f.frames(1, 50);
    EXPECT_NEAR(f.find("/Ball")->GetComponent<Rigidbody>()->velocity().y, 0.98f / 2 * 0.02f, 1e-5f);
}

TEST(GravitySphere, ASphereOfNoSizeIsNamedOnceAndMovesNothing) {
    for (const char* fields : {R"(, "Radious": 0)", R"(, "Radious": -3)"}) {
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(sphereScene(fields, {0, 4, 0}))) << f.lastError();
        f.frames(10, 50);
        int warnings = 0;
        for (const std::string& w : f.logs(LogLevel::Warning))
            warnings += w.find("GravitySphere Planet") != std::string::npos;
        EXPECT_EQ(warnings, 1) << fields;
        EXPECT_EQ(f.find("/Ball")->GetComponent<Rigidbody>()->velocity().magnitude(), 0) << fields;
    }
}

TEST(GravitySphere, MarksItsReachAndItsAligningDistanceInTheSceneView) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(sphereScene(R"(, "Radious": 9, "DistanceToStopAligning": 4)", {0, 20, 0})))
        << f.lastError();
    f.frames(1);
    const std::vector<Gizmo> markers = Gizmos::Collect(f.world());
    struct Expected {
        Gizmo::Shape shape;
        float radius;
        Color color;
    } expected[] = {
        {Gizmo::Shape::Sphere, 9, Color(0, 1, 0, 0.1f)},
        {Gizmo::Shape::WireSphere, 9, Color(0.5f, 1, 0.5f, 0.3f)},
        {Gizmo::Shape::Sphere, 4, Color(1, 0, 0, 0.1f)},
        {Gizmo::Shape::WireSphere, 4, Color(1, 0.5f, 0.5f, 0.3f)},
    };
    ASSERT_EQ(markers.size(), std::size(expected));
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i].shape, expected[i].shape) << i;
        EXPECT_EQ(markers[i].center, Vector3::zero()) << i;
        EXPECT_EQ(markers[i].size.x, expected[i].radius) << i;
        EXPECT_EQ(markers[i].color, expected[i].color) << i;
    }
}
