// Collider shapes without Bullet: checking sizes, placing a shape in the world, tessellating it,
// and the exact ray and sphere tests that queries run on boxes, spheres and capsules.
#pragma once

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
Pose poseOf(const Transform& t);

/// A shape in world space. Boxes: centre, rotation and half extents; spheres: centre and radius;
/// capsules: centre, unit axis, half the distance between the cap centres, radius. Meshes keep
/// their object's pose (centre, rotation) and scale (in halfExtents).
struct WorldShape {
    ShapeKind kind = ShapeKind::None;
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;
    float radius = 0;
    float halfSegment = 0;
    Vector3 axis{0, 1, 0};
};
/// `s` must be sanitized.
WorldShape placeShape(const LocalShape& s, const Pose& pose);
Bounds boundsOf(const WorldShape& s);

/// Appends the shape's surface as triangles (boxes, spheres, capsules).
void appendTriangles(const WorldShape& s, std::vector<Vector3>& vertices, std::vector<int>& indices);

/// Triangles of a named primitive in its own space; false for an unknown name.
bool primitiveMesh(const std::string& name, std::vector<Vector3>& vertices, std::vector<int>& indices);

/// Distance along a unit-direction ray to the surface of a box, sphere or capsule, with the
/// surface normal. A ray whose origin lies inside the shape does not hit it.
bool rayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal);
/// Whether a sphere touches or lies inside a box, sphere or capsule.
bool sphereTouchesShape(const WorldShape& s, Vector3 center, float radius);
/// The closest point of a box, sphere or capsule to p (p itself when inside).
Vector3 closestPointOnShape(const WorldShape& s, Vector3 p);
/// Closest point of a triangle to p.
Vector3 closestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);

}  // namespace horde::physics
