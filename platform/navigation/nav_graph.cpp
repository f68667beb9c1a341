/*
 * Numbers the polygons of the loaded tiles in one dense run and records each one's links to
 * neighbours, its outline seen from above and its height if flat. Links and corners are packed
 * into shared arrays, where polygon i owns the entries from its first offset up to that of i + 1.
 * The numbering must be finished before links are gathered, because indexOf needs it to turn
 * Detour references into indices.
 */
#include "platform/navigation/nav_graph.h"

#include <DetourNavMesh.h>

#include <cmath>

namespace horde {

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "navigation expects 32-bit polygon references");

namespace {
// The polygon's height when its corners and its detail points all lie within a centimetre of it.
float flatHeightOf(const dtMeshTile& tile, const dtPoly& poly) {
    float h = tile.verts[poly.verts[0] * 3 + 1];
    // Heights are compared with the first corner's alone: 1.000, 0.992 and 1.008 count as flat at
    // 1.000, though the last two differ by more than a centimetre.
    for (int k = 1; k < poly.vertCount; ++k)
        if (std::fabs(tile.verts[poly.verts[k] * 3 + 1] - h) > 0.01f) return NAN;
    if (tile.detailMeshes) {
        const dtPolyDetail& d = tile.detailMeshes[&poly - tile.polys];
        for (unsigned k = 0; k < d.vertCount; ++k)
            if (std::fabs(tile.detailVerts[(d.vertBase + k) * 3 + 1] - h) > 0.01f) return NAN;
    }
    return h;
}
}  // namespace

void NavGraph::build(const dtNavMesh& mesh) {
    mesh_ = &mesh;
    refs_.clear();
    first_.clear();
    links_.clear();
    cornerFirst_.clear();
    corners_.clear();
    tileBase_.assign(mesh.getMaxTiles(), -1);
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        // If the first two tiles hold 5 and 3 polygons, their bases are 0 and 5, and polygon 2 of
        // the second gets index 7.
        tileBase_[t] = static_cast<int32_t>(refs_.size());
        dtPolyRef base = mesh.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) refs_.push_back(base | static_cast<dtPolyRef>(p));
    }
    first_.reserve(refs_.size() + 1);
    cornerFirst_.reserve(refs_.size() + 1);
    flatHeight_.assign(refs_.size(), NAN);
    for (uint32_t ref : refs_) {
        first_.push_back(static_cast<int32_t>(links_.size()));
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        flatHeight_[first_.size() - 1] = flatHeightOf(*tile, *poly);
        cornerFirst_.push_back(static_cast<int32_t>(corners_.size()));
        for (int k = 0, n = poly->vertCount; k < n; ++k) {
            const float* vi = &tile->verts[poly->verts[k] * 3];
            const float* vj = &tile->verts[poly->verts[(k + n - 1) % n] * 3];
            corners_.push_back({vi[0], vi[2], vj[0] - vi[0], vj[2] - vi[2]});
        }
        // An off-mesh connection keeps its index and corners but gets an empty link range, so a
        // search entering it goes no further.
        if (poly->getType() != DT_POLYTYPE_GROUND) continue;
        for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
            const dtLink& link = tile->links[l];
            int to = indexOf(link.ref);
            if (to < 0) continue;
            const float* va = &tile->verts[poly->verts[link.edge] * 3];
            const float* vb = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
            Vector3 a(va[0], va[1], va[2]), b(vb[0], vb[1], vb[2]);
            // A link across a tile border may cover only part of the edge.
            if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
                // The bounds are fractions of the edge in 255ths: 51 and 153 cover 0.2 to 0.6 of
                // it, which puts the midpoint at 0.4.
                const float s = 1.0f / 255.0f;
                Vector3 lo = Vector3::LerpUnclamped(a, b, link.bmin * s),
                        hi = Vector3::LerpUnclamped(a, b, link.bmax * s);
                a = lo, b = hi;
            }
            links_.push_back({to, (a + b) * 0.5f});
        }
    }
    first_.push_back(static_cast<int32_t>(links_.size()));
    cornerFirst_.push_back(static_cast<int32_t>(corners_.size()));
}

int NavGraph::indexOf(uint32_t ref) const {
    if (!mesh_ || ref == 0) return -1;
    unsigned int salt = 0, tile = 0, poly = 0;
    mesh_->decodePolyId(ref, salt, tile, poly);
    if (tile >= tileBase_.size() || tileBase_[tile] < 0) return -1;
    size_t index = static_cast<size_t>(tileBase_[tile]) + poly;
    // Comparing the whole reference also checks its salt, so one kept from before its tile was
    // replaced gives -1 rather than another polygon's index.
    return index < refs_.size() && refs_[index] == ref ? static_cast<int>(index) : -1;
}

}  // namespace horde
