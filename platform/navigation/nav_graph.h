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

private:
    const dtNavMesh* mesh_ = nullptr;
    std::vector<uint32_t> refs_;
    std::vector<int32_t> tileBase_;  // dense index of each tile's polygon 0
    std::vector<int32_t> first_;
    std::vector<Link> links_;
    std::vector<float> flatHeight_;
};

}  // namespace horde
