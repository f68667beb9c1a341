// Triangle meshes of the primitive shapes, unit sized like the colliders of the same name:
// Cube 1 × 1 × 1, Sphere of diameter 1, Capsule and Cylinder 2 high and 1 across (along y),
// Plane 10 × 10 facing up, Quad 1 × 1 facing -z. Low in triangles: a software renderer draws
// thousands of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace horde {

struct MeshVertex {
    float position[3];
    float normal[3];
};

struct Geometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    float boundingRadius = 0;  // around the origin
};

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Count };

/// Levels of detail: 0 for close up, each further level with fewer triangles for shapes that
/// cover few pixels.
inline constexpr int kDetailLevels = 4;

/// The primitive of a MeshRenderer's mesh name; Cube for names it does not know.
PrimitiveMesh primitiveByName(std::string_view name);
Geometry buildPrimitive(PrimitiveMesh kind, int detail = 0);

}  // namespace horde
