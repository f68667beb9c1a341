// Triangle soups for nav mesh tests and benchmarks: floors and boxes, faces turned outwards
// (the physics platform's convention for collider triangles).
#pragma once

#include <vector>

#include "platform/navigation.h"

namespace horde::test {

struct TriangleSoup {
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    /// A flat floor facing up, centred at `center`.
    TriangleSoup& floor(Vector3 center, float sizeX, float sizeZ) {
        int b = static_cast<int>(vertices.size());
        float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
        for (Vector3 c : {Vector3(-hx, 0, -hz), Vector3(hx, 0, -hz), Vector3(hx, 0, hz), Vector3(-hx, 0, hz)})
            vertices.push_back(center + c);
        indices.insert(indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        return *this;
    }

    /// A solid box (a wall, a pillar, a crate).
    TriangleSoup& box(Vector3 center, Vector3 size) {
        int b = static_cast<int>(vertices.size());
        Vector3 h = size * 0.5f;
        for (int i = 0; i < 8; ++i)
            vertices.push_back(center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (auto& f : faces) {
            pushOutward(b + f[0], b + f[1], b + f[2], center);
            pushOutward(b + f[0], b + f[2], b + f[3], center);
        }
        return *this;
    }

    bool bake(const NavMeshBuildSettings& s = {}) const { return NavMesh::Bake(vertices, indices, s); }

private:
    void pushOutward(int a, int b, int c, Vector3 inside) {
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (Vector3::Dot(n, vertices[a] - inside) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
};

}  // namespace horde::test
