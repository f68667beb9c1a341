/*
 * Builds indexed triangle lists with per-vertex normals for simple shapes. buildPrimitive picks
 * segment and ring counts from the detail level; the round shapes go through revolve, which sweeps
 * a profile of rings about y, while cube and flat place their corners directly. The shapes share
 * one winding: for a triangle a, b, c the cross product (b - a) × (c - a) points against the
 * stored normal, so a new shape has to keep that order to match. Indices are 16 bits wide, which
 * limits a mesh to 65536 vertices.
 */
#include "platform/window/geometry.h"

#include <algorithm>
#include <cmath>

namespace horde {

namespace {
constexpr float kPi = 3.14159265358979f;

void addVertex(Geometry& g, float px, float py, float pz, float nx, float ny, float nz) {
    g.vertices.push_back({{px, py, pz}, {nx, ny, nz}});
}

// Splits the quad along its a-c diagonal. The corners have to follow the outline in order,
// otherwise the two triangles overlap.
void addQuad(Geometry& g, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
}

Geometry cube() {
    Geometry g;
    // One face per axis direction, four vertices each for flat normals.
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& n : faces) {
        // Two axes spanning the face.
        float u[3] = {n[1] != 0 ? 1.0f : 0.0f, 0, n[1] != 0 ? 0.0f : 1.0f};
        if (n[2] != 0) u[0] = 1, u[2] = 0;
        // v = u × n makes (u, v) the face's right and up seen from outside: counter-clockwise fronts.
        float v[3] = {u[1] * n[2] - u[2] * n[1], u[2] * n[0] - u[0] * n[2], u[0] * n[1] - u[1] * n[0]};
        auto base = static_cast<uint16_t>(g.vertices.size());
        for (int k = 0; k < 4; ++k) {
            float su = (k == 0 || k == 3) ? -0.5f : 0.5f, sv = k < 2 ? -0.5f : 0.5f;
            addVertex(g, n[0] * 0.5f + u[0] * su + v[0] * sv, n[1] * 0.5f + u[1] * su + v[1] * sv,
                      n[2] * 0.5f + u[2] * su + v[2] * sv, n[0], n[1], n[2]);
        }
        addQuad(g, base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                static_cast<uint16_t>(base + 3));
    }
    // Distance from the centre to a corner: √(3 × 0.5²) ≈ 0.866.
    g.boundingRadius = std::sqrt(0.75f);
    return g;
}

/// A surface of revolution about y: rings of (radius, y, normal radial part, normal y).
struct Ring {
    float radius, y, nr, ny;
};
// Rings have to run from top to bottom, since the reverse order would flip the winding. Each ring
// gets segments + 1 vertices, the last at the place of the first, so the final quad needs no
// wrap-around. With 4 segments a row is 5 vertices: ring 1, step 2 starts at vertex 7 and gives
// the quad 7, 12, 13, 8.
Geometry revolve(const std::vector<Ring>& rings, int segments) {
    Geometry g;
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            addVertex(g, r.radius * c, r.y, r.radius * sn, r.nr * c, r.ny, r.nr * sn);
        }
    auto row = static_cast<uint16_t>(segments + 1);
    // Comparing i + 1 avoids size() - 1, which would wrap round for an empty list. At a pole the
    // radius is about 0, so one triangle of each quad there has practically no area.
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<uint16_t>(i * row + s);
            addQuad(g, a, static_cast<uint16_t>(a + row), static_cast<uint16_t>(a + row + 1),
                    static_cast<uint16_t>(a + 1));
        }
    for (const Ring& r : rings)
        g.boundingRadius = std::max(g.boundingRadius, std::sqrt(r.radius * r.radius + r.y * r.y));
    return g;
}

/// Latitude rings of a sphere of radius r from the top pole to the bottom one, with the upper
/// half lifted by `lift` and the lower half lowered by it (a capsule for lift > 0).
std::vector<Ring> sphereRings(float r, int rings, float lift) {
    std::vector<Ring> out;
    for (int i = 0; i <= rings; ++i) {
        float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
        float ny = std::cos(phi), nr = std::sin(phi);
        float y = r * ny + (i * 2 < rings ? lift : (i * 2 > rings ? -lift : 0));
        // The equator goes in twice, at +lift and -lift, and revolve joins the two rings into the
        // straight side. This needs an even ring count. With r = 0.5, lift = 0.5 and 8 rings, y
        // runs from 1 through 0.5 and -0.5 to -1, in 10 rings.
        if (i * 2 == rings && lift > 0) {
            out.push_back({r * nr, lift, nr, ny});
            y = -lift;
        }
        out.push_back({r * nr, y, nr, ny});
    }
    return out;
}

Geometry cylinder(int segments) {
    // Side with radial normals, caps with flat ones (separate rings for sharp edges).
    std::vector<Ring> side{{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}};
    Geometry g = revolve(side, segments);
    for (float y : {1.0f, -1.0f}) {
        // Cap vertices follow those already there. With 16 segments the side takes 2 × 17 = 34, so
        // the top centre is vertex 34 and its rim starts at 35.
        auto centre = static_cast<uint16_t>(g.vertices.size());
        addVertex(g, 0, y, 0, 0, y, 0);
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            addVertex(g, 0.5f * std::cos(a), y, 0.5f * std::sin(a), 0, y, 0);
        }
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<uint16_t>(centre + 1 + s);
            // The bottom cap swaps its rim vertices because it is seen from the other side.
            if (y > 0) g.indices.insert(g.indices.end(), {centre, a, static_cast<uint16_t>(a + 1)});
            else g.indices.insert(g.indices.end(), {centre, static_cast<uint16_t>(a + 1), a});
        }
    }
    // The bounding radius from revolve still holds, as the cap rims coincide with the side's
    // rings.
    return g;
}

Geometry flat(float half, bool horizontal) {
    Geometry g;
    if (horizontal) {
        addVertex(g, -half, 0, -half, 0, 1, 0);
        addVertex(g, -half, 0, half, 0, 1, 0);
        addVertex(g, half, 0, half, 0, 1, 0);
        addVertex(g, half, 0, -half, 0, 1, 0);
    } else {
        addVertex(g, -half, -half, 0, 0, 0, -1);
        addVertex(g, -half, half, 0, 0, 0, -1);
        addVertex(g, half, half, 0, 0, 0, -1);
        addVertex(g, half, -half, 0, 0, 0, -1);
    }
    // One index order serves both orientations, because each branch lists its corners to suit its
    // own normal.
    addQuad(g, 0, 3, 2, 1);
    g.boundingRadius = half * std::sqrt(2.0f);
    return g;
}
}  // namespace

PrimitiveMesh primitiveByName(std::string_view name) {
    static constexpr std::pair<std::string_view, PrimitiveMesh> names[] = {
        {"Cube", PrimitiveMesh::Cube},         {"Sphere", PrimitiveMesh::Sphere}, {"Capsule", PrimitiveMesh::Capsule},
        {"Cylinder", PrimitiveMesh::Cylinder}, {"Plane", PrimitiveMesh::Plane},   {"Quad", PrimitiveMesh::Quad}};
    // The match is exact and case-sensitive.
    for (auto& [n, k] : names)
        if (n == name) return k;
    return PrimitiveMesh::Cube;
}

Geometry buildPrimitive(PrimitiveMesh kind, int detail) {
    // Keeps the table lookups below in range; each table needs kDetailLevels entries. Cube, Plane
    // and Quad look the same at every level.
    detail = std::clamp(detail, 0, kDetailLevels - 1);
    static constexpr int sphere[][2] = {{16, 10}, {10, 6}, {6, 4}, {4, 2}};  // segments, rings
    static constexpr int capsule[][2] = {{12, 8}, {8, 6}, {6, 4}, {4, 2}};
    static constexpr int cylinderSegments[] = {16, 8, 6, 4};
    switch (kind) {
    case PrimitiveMesh::Cube: return cube();
    case PrimitiveMesh::Sphere: return revolve(sphereRings(0.5f, sphere[detail][1], 0), sphere[detail][0]);
    case PrimitiveMesh::Capsule: return revolve(sphereRings(0.5f, capsule[detail][1], 0.5f), capsule[detail][0]);
    case PrimitiveMesh::Cylinder: return cylinder(cylinderSegments[detail]);
    case PrimitiveMesh::Plane: return flat(5, true);
    case PrimitiveMesh::Quad: return flat(0.5f, false);
    case PrimitiveMesh::Count: break;
    }
    return cube();
}

}  // namespace horde
