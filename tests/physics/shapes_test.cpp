// The exact shape tests: the two-step ray test that searches use gives the very bits of the
// one-step test, over rays chosen to be awkward.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/engine/world.h"
#include "platform/physics/shapes.h"

using namespace horde;
using namespace horde::physics;

namespace {

WorldShape capsule(Vector3 center, Vector3 axis, float radius, float halfSegment) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.axis = axis;
    s.radius = radius;
    s.halfSegment = halfSegment;
    return s;
}

}  // namespace

// Upright, tilted, round (no segment) and tiny capsules, a sphere and a turned box, against rays
// that graze a side or a cap, start inside, on the surface or far away, run along the axis, are
// not of unit length or carry negative zeros, each with limits from none to exactly the hit.
TEST(ShapeRays, DistanceThenNormalGivesTheBitsOfTheWholeTest) {
    const float inf = Mathf::Infinity, nan = std::numeric_limits<float>::quiet_NaN();
    const float denormal = std::numeric_limits<float>::denorm_min();
    WorldShape sphere;
    sphere.kind = ShapeKind::Sphere;
    sphere.center = Vector3(1, 1, 1);
    sphere.radius = 0.5f;
    WorldShape box;
    box.kind = ShapeKind::Box;
    box.center = Vector3(0, 1, 0);
    box.rotation = Quaternion::Euler(0, 30, 0);
    box.halfExtents = Vector3(0.5f, 1, 0.25f);
    const WorldShape shapes[] = {
        capsule(Vector3(0, 0.9f, 0), Vector3(0, 1, 0), 0.35f, 0.55f),
        capsule(Vector3(-0.0f, 0.9f, 0), Vector3(-0.0f, 1, -0.0f), 0.35f, 0.55f),
        capsule(Vector3(2, 1, -1), Vector3(0.6f, 0.8f, 0), 0.3f, 0.4f),
        capsule(Vector3(0, 0, 0), Vector3(0, 0, 1), 0.5f, 0),
        capsule(Vector3(0, 0, 0), Vector3(0, 1, 0), 0.0005f, 1e-7f),
        capsule(Vector3(1e6f, 0, 0), Vector3(0, 1, 0), 0.35f, 0.55f),
        sphere,
        box,
    };
    struct Ray3 {
        Vector3 o, d;
    };
    const Vector3 side(1, 0, 0), up(0, 1, 0), down(0, -1, 0);
    const Ray3 rays[] = {
        {{-3, 0.9f, 0}, side},                               // square on the side
        {{-3, 0.9f, 0.35f}, side},                           // grazing the side
        {{-3, 0.9f, 0.3500001f}, side},                      // just past it
        {{-3, 1.45f, 0}, side},                              // on the seam of side and top cap
        {{-3, 1.8f, 0}, side},                               // grazing the top cap
        {{-3, 0.35f, 0}, side},                              // on the seam of side and bottom cap
        {{0, 5, 0}, down},                                   // along the axis, into the top cap
        {{0, -5, 0}, up},                                    // along the axis, into the bottom cap
        {{0.35f, 5, 0}, down},                               // down the side, touching it
        {{0.2f, 5, 0.1f}, down},                             // parallel to the axis, through both caps
        {{0, 0.9f, 0}, side},                                // from the centre
        {{0.35f, 0.9f, 0}, side},                            // from the surface, outwards
        {{-0.35f, 0.9f, 0}, side},                           // from the surface, inwards
        {{0, 1.8f, 0}, up},                                  // from the top of the cap
        {{0.1f, 1.5f, 0.1f}, Vector3(0.6f, 0.64f, -0.48f)},  // from inside the cap
        {{-3, 1.1f, 0.2f}, Vector3(0.96f, -0.28f, 0)},       // slanting in
        {{-0.0f, 3, -0.0f}, Vector3(-0.0f, -1, -0.0f)},      // negative zeros
        {{-3, 0.9f, 0}, Vector3(2, 0, 0)},                   // not of unit length
        {{-3, 0.9f, 0}, Vector3(0, 0, 0)},                   // no direction
        {{-3, 0.9f, 0}, Vector3(denormal, 0, 1)},            // a denormal component
        {{3, 0.9f, 0}, side},                                // pointing away
        {{-1e6f, 0.9f, 0}, side},                            // from far away
        {{-1e19f, 0.9f, 0}, side},                           // squares overflow
        {{-3e38f, 0.9f, 0}, side},                           // at the edge of floats
        {{-inf, 0.9f, 0}, side},                             // infinite origin
        {{-3, nan, 0}, side},                                // not a number
        {{2.3f, 1.3f, -1}, Vector3(-0.8f, 0.6f, 0)},         // along the tilted axis
        {{1e6f - 3, 0.9f, 0}, side},                         // at the far capsule
        {{-3, 1.1f, 0.1f}, Vector3(1, 0, 0)},
    };
    const float limits[] = {inf, 1e30f, 10, 2.65f, 1.3f, 0, -0.0f, -1, nan};
    int hits = 0;
    auto same = [&](const WorldShape& s, Vector3 o, Vector3 d, float limit) {
        float whole = 0, split = 0;
        Vector3 normal;
        const bool met = rayShape(s, o, d, limit, whole, normal);
        ASSERT_EQ(rayShapeDistance(s, o, d, limit, split), met);
        if (!met) return;
        ++hits;
        EXPECT_TRUE(sameBits(split, whole)) << split << " " << whole;
        EXPECT_TRUE(sameBits(rayShapeNormal(s, o, d, split), normal));
        // The limit set exactly at the hit keeps it.
        ASSERT_TRUE(rayShapeDistance(s, o, d, whole, split));
        EXPECT_TRUE(sameBits(split, whole));
    };
    for (size_t si = 0; si < std::size(shapes); ++si) {
        const WorldShape& s = shapes[si];
        for (size_t ri = 0; ri < std::size(rays); ++ri)
            for (float limit : limits) {
                SCOPED_TRACE(testing::Message() << "shape " << si << ", ray " << ri << ", limit " << limit);
                same(s, rays[ri].o, rays[ri].d, limit);
            }
        // And rays from all around at points near the surface, many of them about tangent.
        RandomGenerator rng(si + 1);
        for (int i = 0; i < 3000; ++i) {
            SCOPED_TRACE(testing::Message() << "shape " << si << ", random ray " << i);
            const Vector3 o =
                s.center + Vector3(rng.range(-3.0f, 3.0f), rng.range(-3.0f, 3.0f), rng.range(-3.0f, 3.0f));
            const float reach = s.radius + s.halfSegment + (s.kind == ShapeKind::Box ? 1.0f : 0.0f);
            const Vector3 aim =
                s.center + Vector3(rng.range(-reach, reach), rng.range(-reach, reach), rng.range(-reach, reach));
            same(s, o, (aim - o).normalized(), limits[i % 5]);
        }
    }
    EXPECT_GT(hits, 5000);  // the rays do reach the hits they are about
}

// A sphere touches a capsule (or a sphere) when its centre lies within the two radii of the
// capsule's segment: the test gives the bits of that sum worked out with plain vector arithmetic,
// for spheres just touching, inside, past the ends, at huge or non-finite places, and for
// segments of no length and too short to divide by.
TEST(ShapeSpheres, TouchingACapsuleGivesTheBitsOfThePlainFormula) {
    const float inf = Mathf::Infinity, nan = std::numeric_limits<float>::quiet_NaN();
    auto plain = [](const WorldShape& s, Vector3 c, float radius) {
        const Vector3 a = s.center - s.axis * s.halfSegment, b = s.center + s.axis * s.halfSegment;
        const Vector3 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        const Vector3 q = len2 < 1e-12f ? a : a + ab * Mathf::Clamp01(Vector3::Dot(c - a, ab) / len2);
        const float r = radius + s.radius;
        return (c - q).sqrMagnitude() <= r * r;
    };
    WorldShape sphere;
    sphere.kind = ShapeKind::Sphere;
    sphere.center = Vector3(1, 1, 1);
    sphere.radius = 0.5f;
    const WorldShape shapes[] = {
        capsule(Vector3(0, 0.9f, 0), Vector3(0, 1, 0), 0.35f, 0.55f),
        capsule(Vector3(-0.0f, 0.9f, -0.0f), Vector3(-0.0f, 1, -0.0f), 0.35f, 0.55f),
        capsule(Vector3(2, 1, -1), Vector3(0.6f, 0.8f, 0), 0.3f, 0.4f),
        capsule(Vector3(0, 0, 0), Vector3(0, 1, 0), 0.0005f, 1e-7f),
        capsule(Vector3(1e19f, 0, 0), Vector3(0, 1, 0), 0.35f, 0.55f),
        sphere,
    };
    const Vector3 centres[] = {{0, 0.9f, 0},     {0.35f, 0.9f, 0}, {1.35f, 0.9f, 0},   {1.3500001f, 0.9f, 0},
                               {0, 2.45f, 0},    {0, -0.65f, 0},   {0.7f, 1.7f, 0.7f}, {-0.0f, 3, -0.0f},
                               {1e19f, 0.5f, 0}, {-3e38f, 0, 0},   {inf, 0, 0},        {0, nan, 0},
                               {2.3f, 1.3f, -1}, {1.5f, 1, 1}};
    const float radii[] = {0, 1, 0.65f, 1e-30f, 2e19f, inf, nan, -1};
    int touching = 0;
    for (size_t si = 0; si < std::size(shapes); ++si) {
        RandomGenerator rng(si + 100);
        for (size_t ci = 0; ci < std::size(centres) + 2000; ++ci) {
            const Vector3 c = ci < std::size(centres)
                                  ? centres[ci]
                                  : shapes[si].center +
                                        Vector3(rng.range(-2.0f, 2.0f), rng.range(-2.0f, 2.0f), rng.range(-2.0f, 2.0f));
            for (float r : radii) {
                SCOPED_TRACE(testing::Message() << "shape " << si << ", centre " << ci << ", radius " << r);
                const bool expected = plain(shapes[si], c, r);
                EXPECT_EQ(sphereTouchesShape(shapes[si], c, r), expected);
                touching += expected;
            }
        }
    }
    EXPECT_GT(touching, 10000);
}
