// Collider shapes without Bullet: checking sizes, placing a shape in the world, tessellating it,
// and the exact ray and sphere tests that queries run on boxes, spheres and capsules.
#pragma once

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <vector>

#include "platform/physics.h"

namespace horde::physics {

/// Replaces sizes that cannot make a shape (not finite: the default; negative: its size; zero: a
/// millimetre). Returns what was wrong, or "" when nothing was.
std::string sanitize(LocalShape& s);

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    bool operator==(const Pose& o) const {
        return position == o.position && rotation == o.rotation && scale == o.scale;
    }
};
/// The transform's world pose (inline: see Transform::worldPose).
[[gnu::always_inline]] inline Pose poseOf(const Transform& t) {
    Pose p;
    t.worldPose(p.position, p.rotation, p.scale);
    return p;
}

/// A shape in world space. Boxes: centre, rotation and half extents; spheres: centre and radius;
/// capsules: centre, unit axis, half the distance between the cap centres, radius. Meshes keep
/// their object's pose (centre, rotation) and scale (in halfExtents). What the sphere and capsule
/// tests read comes first, in 36 bytes: within one cache line of a query record (Prim).
struct WorldShape {
    Vector3 center;
    float radius = 0;
    float halfSegment = 0;
    Vector3 axis{0, 1, 0};
    ShapeKind kind = ShapeKind::None;
    Quaternion rotation;
    Vector3 halfExtents;
};
/// to = from, as four 16-byte blocks: GCC copies the struct with `rep movs`, slow to start.
[[gnu::always_inline]] inline void copyShape(WorldShape& to, const WorldShape& from) {
#if defined(__SSE2__)
    static_assert(sizeof(WorldShape) == 64);
    const auto* in = reinterpret_cast<const __m128i*>(&from);
    auto* out = reinterpret_cast<__m128i*>(&to);
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(out + k, _mm_loadu_si128(in + k));
#else
    to = from;
#endif
}

/// Shape arithmetic shared by the tests below and placing shapes.
namespace shape_math {

inline constexpr float kMinSize = 0.001f;

// Rotates v by q (inline: queries call it in their inner loops), skipping the work for the
// common zero offsets and unturned objects.
[[gnu::always_inline]] inline Vector3 turn(Quaternion q, Vector3 v) {
    if ((v.x == 0 && v.y == 0 && v.z == 0) || (q.x == 0 && q.y == 0 && q.z == 0)) return v;
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}
inline Vector3 turnBack(Quaternion q, Vector3 v) { return turn({-q.x, -q.y, -q.z, q.w}, v); }

// Axis i (0 x, 1 y, 2 z) of rotation q, a column of its matrix.
[[gnu::always_inline]] inline Vector3 axisOf(Quaternion q, int i) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    switch (i) {
    case 0: return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    case 1: return {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    default: return {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    }
}

}  // namespace shape_math

/// `s` must be sanitized. Inline, as is boundsOf, so that a sync of moved colliders hands the
/// result on in registers: a struct written field by field and read back whole is read only
/// once the writes are done, and in a crowd's sync those wait behind its cache misses.
/// Where the shape's centre sits off the object's position (placeShape adds it to the position).
[[gnu::always_inline]] inline Vector3 shapeOffset(const LocalShape& s, const Pose& pose) {
    return shape_math::turn(pose.rotation, Vector3::Scale(pose.scale, s.center));
}
/// placeShape with its offset worked out already (shapeOffset(s, pose)).
[[gnu::always_inline]] inline WorldShape placeShape(const LocalShape& s, const Pose& pose, Vector3 offset) {
    using namespace shape_math;
    // Worked out in locals and put together at the end: a WorldShape made first and filled in
    // is zeroed with `rep stos`, slow to start.
    Vector3 scale(std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z));
    Vector3 center = pose.position + offset;
    Vector3 halfExtents;
    float radius = 0, halfSegment = 0;
    Vector3 axis{0, 1, 0};
    // A zero scale still leaves a thin shape, never an empty one.
    constexpr float kMinHalf = kMinSize * 0.5f;
    switch (s.kind) {
    case ShapeKind::Box:
        halfExtents = Vector3::Max(Vector3::Scale(scale, s.size) * 0.5f, Vector3::one() * kMinHalf);
        break;
    case ShapeKind::Sphere:
        // std::max({x, y, z}) without the list in memory: the same first largest.
        radius = std::max(kMinHalf, s.radius * std::max(std::max(scale.x, scale.y), scale.z));
        break;
    case ShapeKind::Capsule: {
        int d = s.direction;
        // The other two axes, (d + 1) % 3 and (d + 2) % 3, without dividing for the usual d.
        const int next = d == 0 ? 1 : d == 1 ? 2 : d == 2 ? 0 : (d + 1) % 3;
        const int last = d == 0 ? 2 : d == 1 ? 0 : d == 2 ? 1 : (d + 2) % 3;
        float across = std::max(scale[next], scale[last]);
        radius = std::max(kMinHalf, s.radius * across);
        float height = s.height * scale[d];
        halfSegment = std::max(0.0f, height * 0.5f - radius);
        axis = axisOf(pose.rotation, d);
        break;
    }
    case ShapeKind::Mesh:
        center = pose.position;
        halfExtents = pose.scale;
        break;
    default: break;
    }
    return {center, radius, halfSegment, axis, s.kind, pose.rotation, halfExtents};
}
[[gnu::always_inline]] inline WorldShape placeShape(const LocalShape& s, const Pose& pose) {
    return placeShape(s, pose, shapeOffset(s, pose));
}

[[gnu::always_inline]] inline Bounds boundsOf(const WorldShape& s) {
    using shape_math::axisOf;
    switch (s.kind) {
    case ShapeKind::Box: {
        Vector3 ex;
        for (int i = 0; i < 3; ++i) {
            Vector3 col = axisOf(s.rotation, i);  // the box axis i in world space
            ex.x += std::fabs(col.x) * s.halfExtents[i];
            ex.y += std::fabs(col.y) * s.halfExtents[i];
            ex.z += std::fabs(col.z) * s.halfExtents[i];
        }
        return {s.center, ex};
    }
    case ShapeKind::Sphere: return {s.center, Vector3::one() * s.radius};
    case ShapeKind::Capsule: {
        Vector3 a = s.axis * s.halfSegment;
        return {s.center, Vector3(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)) + Vector3::one() * s.radius};
    }
    default: return {s.center, Vector3::zero()};
    }
}

/// Appends the shape's surface as triangles (boxes, spheres, capsules).
void appendTriangles(const WorldShape& s, std::vector<Vector3>& vertices, std::vector<int>& indices);

/// Triangles of a named primitive in its own space; false for an unknown name.
bool primitiveMesh(const std::string& name, std::vector<Vector3>& vertices, std::vector<int>& indices);

/// Distance along a unit-direction ray to the surface of a box, sphere or capsule, with the
/// surface normal. A ray whose origin lies inside the shape does not hit it.
bool rayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal);
/// rayShape in two steps, for a search that tests many shapes and keeps one: whether and how far
/// the ray meets the shape (the same answer and the same distance as rayShape)...
bool rayShapeDistance(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance);
/// ...and, for the shape it met at `distance`, the normal rayShape gives there.
Vector3 rayShapeNormal(const WorldShape& s, Vector3 origin, Vector3 dir, float distance);
/// The two of a capsule, for callers that know the kind (most shapes a crowd's rays meet).
bool rayCapsuleDistance(const WorldShape& s, const Vector3& origin, const Vector3& dir, float maxDistance,
                        float& distance);
Vector3 rayCapsuleNormal(const WorldShape& s, const Vector3& origin, const Vector3& dir, float distance);
/// Whether a sphere touches or lies inside a box, sphere or capsule.
bool sphereTouchesShape(const WorldShape& s, Vector3 center, float radius);
/// The closest point of a box, sphere or capsule to p (p itself when inside).
Vector3 closestPointOnShape(const WorldShape& s, Vector3 p);
/// Closest point of a triangle to p.
Vector3 closestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);

}  // namespace horde::physics
