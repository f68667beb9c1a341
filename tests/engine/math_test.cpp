// Math against hand-worked values: the semantics the game's components rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine/math.h"

using namespace horde;

namespace {

// Checks the engine's scalar, vector, quaternion and matrix functions against numbers worked out
// by hand. Vectors and rotations are compared through the helpers below, which allow a small error
// and report both values when they fail. Plain equality is kept for exact results, and one test
// compares raw bytes because two ways of computing a rotation must agree completely. Angles are in
// degrees, +y is up and +z is forward, and most cases probe a boundary: zero length, opposite
// directions, wrapping past 360 or a step beyond the target.
constexpr float kS = 0.70710678f;  // sin 45°

::testing::AssertionResult near(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    // Measures the distance between the two points, not each axis. A NaN makes the comparison
    // false and so fails.
    if ((a - b).magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

::testing::AssertionResult sameRotation(Quaternion a, Quaternion b, float degrees = 0.01f) {
    // The angle between the rotations is compared, not the four components, because q and -q are
    // the same rotation.
    float angle = Quaternion::Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees: (" << a.x << ", " << a.y
                                         << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z
                                         << ", " << b.w << ")";
}

/// Angles compared on the circle, so 359.9999 and 0 agree.
::testing::AssertionResult sameEuler(Vector3 a, Vector3 b, float tolerance = 0.01f) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Mathf::DeltaAngle(a[i], b[i])) > tolerance)
            return ::testing::AssertionFailure() << "euler (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                                 << ", " << b.y << ", " << b.z << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Math, EqualityIsSumOfSquaredDifferencesBelow1e10) {
    // 7e-6 on two axes: 9.8e-11 (equal); 7.1e-6: 1.008e-10 (different).
    EXPECT_TRUE(Vector3(0, 0, 0) == Vector3(7e-6f, 7e-6f, 0));
    EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(7.1e-6f, 7.1e-6f, 0));
    // The gap of 0.0001 squares to 1e-8, a hundred times the limit.
    EXPECT_TRUE(Vector3(5, 5, 5) != Vector3(5, 5, 5.0001f));
    EXPECT_TRUE(Color(1, 0, 0, 1) == Color(1, 7e-6f, 7e-6f, 1));
    // Alpha counts like the other channels: 1.1e-5 squared is 1.21e-10, just above the limit.
    EXPECT_FALSE(Color(1, 0, 0, 1) == Color(1, 0, 0, 1 - 1.1e-5f));
    EXPECT_TRUE(Vector2(0, 0) == Vector2(9e-6f, 0));
    EXPECT_FALSE(Vector2(0, 0) == Vector2(1.1e-5f, 0));
}

TEST(Math, ScalarHelpers) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Mathf::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 3.0f), 4.0f);  // t clamped
    // Without the clamp the line runs on past its end: 2 + (4 - 2) * 3 = 8.
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 3.0f), 8.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // An empty range would divide by zero; the answer is 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    // The result stays in the range from 0 up to 360 for negative input too, unlike a C remainder,
    // which would give -30.
    EXPECT_EQ(Mathf::Repeat(-30, 360), 330.0f);
    // The value climbs to 2 and comes back down, so 3 lies one unit past the turn, at 1.
    EXPECT_EQ(Mathf::PingPong(3, 2), 1.0f);
    // Zero counts as positive, so the result is never 0 for it.
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2), -1.0f);
}

TEST(Math, MoveTowards) {
    struct Case {
        float current, target, maxDelta, expected;
    } cases[] = {
        {0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 4, 6}, {5, 5, 1, 5}, {5, 10, -1, 4},  // a negative step moves away
    };
    for (auto c : cases) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
    // The way is 5 long and the step 2, so the point covers 0.4 of (3, 4, 0).
    EXPECT_TRUE(near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2), {1.2f, 1.6f, 0}));
    EXPECT_TRUE(near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10), {3, 4, 0}));
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);  // the short way, over 360
    // Only 20 degrees remain, so a step of 30 stops at the target, returned as 10 and not as 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
}

TEST(Math, AnglesGoTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // Whole turns drop out first: 1080 is three of them, which leaves 0 to 90.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(1080, 90), 90);
    // At exactly half a turn both ways are equally short, and the positive one is chosen.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    // The result is not wrapped: 350 plus half of 20 is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.5f), 0);
    // The short way to 190 is -170, so the halfway point is -85, below zero.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 190, 0.5f), -85);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 90, 2), 90);  // t clamped
}

TEST(Math, SmoothDampFollowsTheCriticallyDampedSpring) {
    // One step of 0.1 s from 0 to 10 with smooth time 1: omega 2, decay 1/1.22108.
    float velocity = 0;
    float out = Mathf::SmoothDamp(0, 10, velocity, 1, 0.1f);
    // The offset from the target is -10 and the spring term is 2 * -10 * 0.1 = -2, so the result
    // is 10 - 12 / 1.22108 = 0.17264.
    EXPECT_NEAR(out, 0.17264f, 1e-4f);
    // The new speed is (0 + 2 * 2) / 1.22108 = 3.27579. It is written back through the argument,
    // and the next step must be given it.
    EXPECT_NEAR(velocity, 3.27579f, 1e-4f);

    // The speed limit caps the distance the spring sees: 1 unit a second for 1 s.
    velocity = 0;
    // The offset shrinks from 10 to 1, so both the movement and the speed are a tenth of those
    // above.
    EXPECT_NEAR(Mathf::SmoothDamp(0, 10, velocity, 1, 0.1f, 1), 0.017264f, 1e-5f);
    EXPECT_NEAR(velocity, 0.327579f, 1e-5f);

    // It arrives and never overshoots.
    float x = 0;
    velocity = 0;
    // 300 frames are 5 seconds, over 16 times the smooth time, which is ample to settle within a
    // thousandth.
    for (int i = 0; i < 300; ++i) {
        x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, 1.0f / 60);
        // ASSERT stops at the first overshoot instead of reporting it again for each later frame.
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10, 1e-3f);

    // No time passing changes nothing.
    velocity = 0;
    EXPECT_EQ(Mathf::SmoothDamp(3, 10, velocity, 1, 0), 3);

    Vector3 v;
    // The movement is along x alone, so it must give the same numbers as the scalar step.
    Vector3 p = Vector3::SmoothDamp({0, 0, 0}, {10, 0, 0}, v, 1, 0.1f);
    EXPECT_TRUE(near(p, {0.17264f, 0, 0}));
    EXPECT_TRUE(near(v, {3.27579f, 0, 0}));
}

TEST(Math, SmoothDampAngleTurnsTheShortWay) {
    float velocity = 0;
    // 350 towards 10 is 20 degrees up through 360, not 340 down.
    float out = Mathf::SmoothDampAngle(350, 10, velocity, 1, 0.1f);
    // The gap of 20 degrees is twice the 10 units of the scalar test, so the step is twice
    // 0.17264, about 0.345.
    EXPECT_NEAR(out, 350.345f, 1e-3f);
    EXPECT_GT(velocity, 0);
    float a = 350;
    velocity = 0;
    for (int i = 0; i < 600; ++i) a = Mathf::SmoothDampAngle(a, 10, velocity, 0.2f, 1.0f / 60);
    // Compared on the circle, because an angle that went up through 360 can settle near 370 and
    // still be right.
    EXPECT_NEAR(Mathf::DeltaAngle(a, 10), 0, 1e-2f);
}

TEST(Math, EulerAnglesApplyZThenXThenY) {
    EXPECT_TRUE(near(Quaternion::Euler(90, 0, 0) * Vector3::forward(), {0, -1, 0}));  // pitch down
    EXPECT_TRUE(near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), {1, 0, 0}));   // turn right
    EXPECT_TRUE(near(Quaternion::Euler(0, 0, 90) * Vector3::right(), {0, 1, 0}));     // roll
    // Order: Z, then X, then Y (another order gives (1,0,0) and (0,0,-1)).
    EXPECT_TRUE(near(Quaternion::Euler(90, 90, 0) * Vector3::forward(), {0, -1, 0}));
    // Z comes first and lifts +x to +y, which the turn about y then leaves alone.
    EXPECT_TRUE(near(Quaternion::Euler(0, 90, 90) * Vector3::right(), {0, 1, 0}));
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    // Reading back need not return the angles that went in. With the pitch straight down, y and z
    // turn about the same line, so (90, 30, 20) reads as 30 - 20 = 10 in y and 0 in z.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{-90, 0, 0}, {270, 0, 0}},   {{0, -45, 0}, {0, 315, 0}},
        {{10, 200, 350}, {10, 200, 350}}, {{30, 60, 90}, {30, 60, 90}}, {{300, 359, 1}, {300, 359, 1}},
        {{100, 0, 0}, {80, 180, 180}},  // pitch past the vertical reads as its equivalent
        {{0, 720, 0}, {0, 0, 0}},         {{90, 30, 0}, {90, 30, 0}},  // straight down: the turn is put into y
        {{90, 30, 20}, {90, 10, 0}},      {{270, 45, 0}, {270, 45, 0}},
    };
    for (auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_TRUE(sameEuler(e, c.out)) << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
        // The range needs its own check, since the comparison on the circle would also accept 360
        // or a small negative angle.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // Whatever triple is read back must still build the same rotation, as (80, 180, 180) does
        // for (100, 0, 0).
        EXPECT_TRUE(sameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in)));
    }
}

TEST(Math, AnUpTurnIsTheGeneralNormalisationToTheBit) {
    // From yaws in degrees (as navigation turns an agent), then raw pairs that are not unit.
    std::vector<std::pair<float, float>> cases;
    for (float yaw : {0.0f, -0.0f, 180.0f, -180.0f, 90.0f, 359.99997f, 1e-40f, 1e30f, -3e38f, INFINITY, NAN}) {
        // A quaternion holds the sine and cosine of half the angle, and the library functions take
        // radians.
        float half = yaw * 0.5f * Mathf::Deg2Rad;
        cases.push_back({std::sin(half), std::cos(half)});
    }
    // These pairs bring in signed zeros, lengths near or at zero, very large values, infinities
    // and NaN, where a shortcut could most easily part from the general path.
    for (auto pair : std::initializer_list<std::pair<float, float>>{{0, 0},
                                                                    {-0.0f, 0},
                                                                    {1e-13f, 0},
                                                                    {1e-20f, 1e-20f},
                                                                    {3, 4},
                                                                    {1e-40f, -1},
                                                                    {-1e30f, 1e30f},
                                                                    {INFINITY, 0},
                                                                    {0, -INFINITY},
                                                                    {NAN, 1},
                                                                    {1, -NAN}})
        cases.push_back(pair);
    for (auto [s, c] : cases) {
        const Quaternion fast = Quaternion::UpTurn(s, c), general = Quaternion(0, s, 0, c).normalized();
        // Bytes are compared because == would call 0 and -0 equal and would never match a NaN with
        // itself.
        EXPECT_EQ(std::memcmp(&fast, &general, sizeof fast), 0) << "sin " << s << ", cos " << c;
    }
}

TEST(Math, LookRotationWithUp) {
    // A quarter turn about y has sin 45° in y and cos 45° in w.
    EXPECT_TRUE(sameRotation(Quaternion::LookRotation({1, 0, 0}), {0, kS, 0, kS}));
    // The direction is not of unit length, and only where it points matters.
    EXPECT_TRUE(sameRotation(Quaternion::LookRotation({1, 0, 1}), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::LookRotation({0, 0, -1}), Quaternion::Euler(0, 180, 0)));
    // Up bends the roll: looking ahead with up along +x is a roll of -90 degrees.
    Quaternion rolled = Quaternion::LookRotation({0, 0, 1}, {1, 0, 0});
    EXPECT_TRUE(sameRotation(rolled, {0, 0, -kS, kS}));
    EXPECT_TRUE(near(rolled * Vector3::up(), {1, 0, 0}));
    // Up not perpendicular to forward: forward is exact, up as close as it can be.
    Quaternion q = Quaternion::LookRotation({0, 0, 2}, {0, 1, 1});
    EXPECT_TRUE(near(q * Vector3::forward(), {0, 0, 1}));
    // The given up (0, 1, 1) loses its part along forward, which leaves (0, 1, 0).
    EXPECT_TRUE(near(q * Vector3::up(), {0, 1, 0}));
    // Forward along up has no unique roll: still points forward where asked.
    EXPECT_TRUE(near(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0}));
    EXPECT_TRUE(near(Quaternion::LookRotation({0, -3, 0}) * Vector3::forward(), {0, -1, 0}));
    // A zero direction points nowhere, so the result is no rotation.
    EXPECT_TRUE(sameRotation(Quaternion::LookRotation({0, 0, 0}), Quaternion::identity()));
}

TEST(Math, FromToRotation) {
    EXPECT_TRUE(sameRotation(Quaternion::FromToRotation({1, 0, 0}, {0, 1, 0}), {0, 0, kS, kS}));
    EXPECT_TRUE(sameRotation(Quaternion::FromToRotation({0, 0, 5}, {0, 0, 1}), Quaternion::identity()));
    // Includes each coordinate axis, so a half turn built from one fixed helper axis would fail
    // where that axis is parallel to the direction.
    Vector3 dirs[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-1, 0.5f, 0}};
    for (Vector3 d : dirs) {
        // Opposite directions: a half turn about some perpendicular axis.
        Quaternion flip = Quaternion::FromToRotation(d, -d);
        // Many axes give a valid half turn, so only where the direction ends up is checked.
        EXPECT_TRUE(near(flip * d.normalized(), -d.normalized()));
        Quaternion q = Quaternion::FromToRotation(d, {0.3f, -0.2f, 0.9f});
        EXPECT_TRUE(near(q * d.normalized(), Vector3(0.3f, -0.2f, 0.9f).normalized()));
    }
    EXPECT_TRUE(sameRotation(Quaternion::FromToRotation({0, 0, 0}, {1, 0, 0}), Quaternion::identity()));
}

TEST(Math, SlerpAndNlerp) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up())));
    // Spherical keeps a constant angular speed (22.5 at a quarter); normalised linear does
    // not (2·atan(0.17678 / 0.92678) = 21.60).
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.25f)), 21.60f, 0.01f);
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, b, 2), b));  // clamped
    EXPECT_TRUE(sameRotation(Quaternion::Lerp(a, b, -1), a));
    // Twice the way along a 90 degree arc is 180; without the clamp the turn carries on past b.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::SlerpUnclamped(a, b, 2)), 180, 0.05f);
    // The short way: 10 and 350 degrees meet at 0, not at 180.
    Quaternion p = Quaternion::AngleAxis(10, Vector3::up()), q = Quaternion::AngleAxis(350, Vector3::up());
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(p, q, 0.5f), Quaternion::identity()));
    EXPECT_TRUE(sameRotation(Quaternion::Lerp(p, q, 0.5f), Quaternion::identity()));
    // Nearly equal rotations do not blow up.
    Quaternion r = Quaternion::AngleAxis(0.001f, Vector3::up());
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, r, 0.5f), a));
}

TEST(Math, RotateTowardsAndAngle) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 0.01f);
    // A step larger than the 90 degrees that remain ends on the target instead of passing it.
    EXPECT_TRUE(sameRotation(Quaternion::RotateTowards(a, b, 200), b));
    EXPECT_TRUE(Quaternion(0, 0, 0, 1) == Quaternion(0, 0, 0, -1));  // q and -q: one rotation
}

TEST(Math, VectorAngles) {
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90, 1e-3f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-2, 0, 0}), 180, 1e-3f);
    // A zero vector has no direction; the angle is then 0 rather than NaN.
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0);
    // The cross product of x and z is -y, against the given up axis, so the sign is negative.
    // Swapping the two vectors flips it.
    EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {0, 0, 1}, Vector3::up()), -90, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90, 1e-3f);
    EXPECT_TRUE(near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 1, 0}), {1, 0, 3}));
    // A vector this short normalises to zero. Scaled to unit length it would be 1 away and fail.
    EXPECT_TRUE(near(Vector3(0, 0, 1e-6f).normalized(), {0, 0, 0}));
    // The length goes from 5 to 1, so each component is divided by 5 and the direction is kept.
    EXPECT_TRUE(near(Vector3::ClampMagnitude({3, 4, 0}, 1), {0.6f, 0.8f, 0}));
}

TEST(Math, MatrixInverseUndoesTransform) {
    // The scale differs per axis and is combined with a turn, so simply transposing the rotation
    // part would not undo it.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    Vector3 p{0.5f, -1, 2};
    EXPECT_TRUE(near(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p));
    // Rotation and scale leave the origin in place, so only the translation shows.
    EXPECT_TRUE(near(m.MultiplyPoint({0, 0, 0}), {1, 2, 3}));
}
