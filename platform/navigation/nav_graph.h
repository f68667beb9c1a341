// The nav mesh's polygons as a dense graph: every polygon gets an index 0..count-1, with its
// neighbours and the portal (shared edge) to each, so searches run on flat arrays instead of
// Detour's tile lookups.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

class dtNavMesh;

namespace horde {

class NavGraph {
public:
    struct Link {
        int32_t to;      // neighbour's dense index
        Vector3 portal;  // midpoint of the shared edge
    };

    void build(const dtNavMesh& mesh);
    int polygonCount() const { return static_cast<int>(refs_.size()); }
    uint32_t ref(int index) const { return refs_[index]; }
    /// Dense index of a polygon reference, or -1 when it is not on this mesh.
    int indexOf(uint32_t ref) const;
    /// Neighbours of a polygon: links()[first(i) .. first(i + 1)).
    const Link* linksBegin(int i) const { return links_.data() + first_[i]; }
    const Link* linksEnd(int i) const { return links_.data() + first_[i + 1]; }
    /// The height of a flat polygon (its surface detail within a centimetre), or NaN.
    float flatHeight(int i) const { return flatHeight_[i]; }
    bool adjacent(int a, int b) const {
        for (const Link* l = linksBegin(a); l != linksEnd(a); ++l)
            if (l->to == b) return true;
        return false;
    }
    /// dtPointInPolygon(p, polygon i's vertices) without the tile lookup and the copy of its
    /// vertices: the same crossing test with the same float operations in the same order (the
    /// edges' differences, which it takes of fixed vertices, are taken once here), so the same
    /// answer for every point.
    bool contains(int i, Vector3 p) const {
        const Corner* c = corners_.data() + cornerFirst_[i];
        const Corner* end = corners_.data() + cornerFirst_[i + 1];
        bool inside = false;
        if (c == end) return inside;
        float zj = end[-1].z;  // the edge into corner 0 comes from the last
        for (; c != end; ++c) {
            if ((c->z > p.z) != (zj > p.z) && p.x < c->dx * (p.z - c->z) / c->dz + c->x) inside = !inside;
            zj = c->z;
        }
        return inside;
    }

private:
    const dtNavMesh* mesh_ = nullptr;
    std::vector<uint32_t> refs_;
    std::vector<int32_t> tileBase_;  // dense index of each tile's polygon 0
    std::vector<int32_t> first_;
    std::vector<Link> links_;
    std::vector<float> flatHeight_;
    // Each polygon's outline on the ground plane: a vertex and the step to it from the one before.
    struct Corner {
        float x, z, dx, dz;
    };
    std::vector<int32_t> cornerFirst_;  // polygon i's corners: corners_[cornerFirst_[i] .. cornerFirst_[i + 1])
    std::vector<Corner> corners_;
};

}  // namespace horde
