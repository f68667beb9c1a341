/*
 * Turns loose triangles into a tiled Detour nav mesh. bakeNavMesh checks the settings and
 * triangles, measures their bounds, picks a voxel size that keeps the tile grid within kMaxTiles,
 * marks the triangles gentle enough to walk on and sorts them into a bucket per tile. buildTile
 * then takes one bucket through Recast's steps, which build on one another's results, to a block
 * of tile data that the mesh takes over when it is added. Warnings gathered on the way are logged
 * whether the bake succeeds or fails.
 */
#include "platform/navigation/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace horde {

void DetourMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

constexpr int kTileCells = 64;      // voxels along a tile's side; also bounds polygon size
constexpr int kMaxTiles = 4096;     // with 32-bit polygon references: 12 tile bits, 10 poly bits
constexpr int kPolyBits = 22 - 12;  // 1024 polygons a tile, plenty for 64 x 64 voxels
// Detour's query filter accepts a polygon when its flags share a bit with the filter's include
// flags, so a polygon with flags of 0 would be passed over.
constexpr unsigned short kWalkableFlag = 1;

// Recast's messages go nowhere: failures are reported by the steps' results.
class QuietContext : public rcContext {
public:
    QuietContext() : rcContext(false) {}
};

// Owns one Recast allocation, so that the many early returns in buildTile free whatever was built
// up to that point.
template <class T, void (*Free)(T*)>
struct RecastPtr {
    T* p;
    explicit RecastPtr(T* ptr) : p(ptr) {}
    ~RecastPtr() { Free(p); }
    RecastPtr(const RecastPtr&) = delete;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
};

// Holds references, so the three vectors must outlive it. Entry t of areas belongs to the triangle
// at tris[3t .. 3t + 2].
struct TileInput {
    const std::vector<float>& verts;  // x, y, z a vertex
    const std::vector<int>& tris;     // three indices a triangle
    const std::vector<unsigned char>& areas;
};

// One tile: rasterise the triangles that touch it (with a border, so edges match the
// neighbours), filter, carve the agent's radius, split into regions and polygons.
// Returns the tile's data (dtAlloc'd, owned by the caller) or an empty span.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
};
// Any step that fails, or that leaves nothing to walk on, ends in the same empty result, and the
// caller then leaves that tile out of the mesh.
TileData buildTile(const TileInput& in, const std::vector<int>& triangles, const rcConfig& cfg, int tx, int ty) {
    QuietContext ctx;
    TileData out;
    RecastPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return out;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(triangles.size() * 3);
    // The vertices stay shared between tiles, so the indices are copied unchanged: triangle 5
    // takes in.tris[15] to in.tris[17].
    for (int t : triangles) {
        tris.insert(tris.end(), in.tris.begin() + t * 3, in.tris.begin() + t * 3 + 3);
        areas.push_back(in.areas[t]);
    }
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return out;
    // This filter can make spans walkable again, so it runs before the two that take walkability
    // away; in the other order it could undo the ledge filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return out;
    // Spans are counted here only where the ground is walkable, so 0 means that the filters left
    // nothing to stand on.
    if (chf->spanCount == 0) return out;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return out;
    // The regions are grown from these distances, so the distance field has to be built after the
    // erosion and before rcBuildRegions.
    if (!rcBuildDistanceField(&ctx, *chf)) return out;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return out;

    RecastPtr<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return out;
    if (contours->nconts == 0) return out;
    RecastPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return out;
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) return out;
    // Polygons store 16-bit vertex indices and 0xffff marks an unused corner, so a mesh that needs
    // that many vertices cannot be stored.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return out;
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = kWalkableFlag;
        pmesh->areas[i] = 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Converted back from whole voxels, so the tile records the rounded sizes: a radius of 0.6 m
    // with 0.25 m voxels became 3 cells and is stored as 0.75 m.
    params.walkableHeight = cfg.walkableHeight * cfg.ch;
    params.walkableRadius = cfg.walkableRadius * cfg.cs;
    params.walkableClimb = cfg.walkableClimb * cfg.ch;
    params.tileX = tx;
    params.tileY = ty;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // The tile data is a copy in a single block, so the Recast meshes that params points to may be
    // freed on return.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return TileData{};
    return out;
}

// Keeps each setting in its sane range, falling back to the default with a warning.
NavMeshBuildSettings sanitize(const NavMeshBuildSettings& s, std::vector<std::string>& warnings) {
    NavMeshBuildSettings d, out = s;
    auto check = [&](float& v, float def, float lo, float hi, const char* name) {
        // NaN compares false with both bounds, so it would pass the range test without the check
        // for finite values.
        if (!std::isfinite(v) || v < lo || v > hi) {
            warnings.push_back(std::string("nav mesh ") + name + " " + std::to_string(v) + " is out of range; using " +
                               std::to_string(def));
            v = def;
        }
    };
    check(out.agentRadius, d.agentRadius, 0.0f, 100.0f, "agentRadius");
    check(out.agentHeight, d.agentHeight, 0.01f, 100.0f, "agentHeight");
    check(out.agentClimb, d.agentClimb, 0.0f, 100.0f, "agentClimb");
    check(out.agentSlope, d.agentSlope, 0.0f, 89.0f, "agentSlope");
    check(out.voxelSize, d.voxelSize, 0.01f, 10.0f, "voxelSize");
    return out;
}

}  // namespace

// The voxel size, tile grid and border are settled before the buckets are filled, because the
// buckets, the mesh origin and the tile bounds must all agree on them.
DetourMesh bakeNavMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                       const NavMeshBuildSettings& requested, std::string& error) {
    std::vector<std::string> warnings;
    NavMeshBuildSettings s = sanitize(requested, warnings);

    // Keep only triangles with valid indices and finite corners.
    std::vector<float> verts;
    verts.reserve(vertices.size() * 3);
    // Unusable vertices are copied too, so that the indices keep their meaning; the triangles that
    // use them are dropped below.
    for (Vector3 v : vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    std::vector<int> tris;
    size_t dropped = 0;
    // The bound leaves out an incomplete last triangle: 7 indices give triangles at 0 and 3, and
    // index 6 is ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            int ix = indices[i + k];
            // The range tests come first, so vertices[ix] is read only for an index that exists.
            ok = ok && ix >= 0 && static_cast<size_t>(ix) < vertices.size() && vertices[ix].isFinite();
        }
        if (ok) tris.insert(tris.end(), {indices[i], indices[i + 1], indices[i + 2]});
        else ++dropped;
    }
    if (dropped) warnings.push_back(std::to_string(dropped) + " triangles with bad indices or corners were skipped");
    if (indices.size() % 3) warnings.push_back("index count is not a multiple of 3; the extra indices were skipped");
    auto finish = [&](std::string e) {
        for (auto& w : warnings) Log::Warning(w);
        error = std::move(e);
        return DetourMesh();
    };
    int ntris = static_cast<int>(tris.size() / 3);
    if (ntris == 0) return finish("nothing to bake: no triangles");

    // Measured over the corners of kept triangles, so a stray or non-finite vertex that none of
    // them uses cannot stretch the grid.
    float bmin[3] = {INFINITY, INFINITY, INFINITY}, bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int ix : tris)
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], verts[ix * 3 + k]);
            bmax[k] = std::max(bmax[k], verts[ix * 3 + k]);
        }

    // Corners at the ends of the float range have a distance no float holds.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(bmax[k] - bmin[k])) return finish("the geometry is too large to bake: its extent overflows");

    // Coarsen the voxels of huge scenes so the tile grid stays within reference limits.
    float cs = s.voxelSize;
    // Sets tw and th for voxel size c: 100 m at 0.25 m voxels is ceil(100 / 16) = 7 tiles. An
    // extent of zero still gets one tile, and the product is taken in double because two large
    // ints could overflow.
    auto tileCount = [&](float c, int& tw, int& th) {
        float tileWorld = kTileCells * c;
        tw = std::max(1, Mathf::SaturateToInt(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
        th = std::max(1, Mathf::SaturateToInt(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
        return static_cast<double>(tw) * th;
    };
    int tw = 0, th = 0;
    // The last call leaves tw and th matching the final cs. A 2000 x 2000 m scene at 0.25 m needs
    // 125 x 125 tiles; three steps bring the voxels to about 0.488 m and the grid to 64 x 64 =
    // 4096, which is allowed.
    if (tileCount(cs, tw, th) > kMaxTiles) {
        while (tileCount(cs, tw, th) > kMaxTiles) cs *= 1.25f;
        warnings.push_back("the scene is too large for nav mesh voxels of " + std::to_string(s.voxelSize) +
                           " m; baked with " + std::to_string(cs) + " m");
    }

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = cs * 0.5f;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so the baked ground never asks more of the
    // agent than its settings allow. With 0.25 m voxels (0.125 m high), a climb of 0.4 m becomes 3
    // steps, or 0.375 m. Recast needs a height of at least 3.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // These limits are in voxels, not metres: 12 m is 48 cells at 0.25 m, while the region areas
    // below are cell counts and so cover more ground as voxels coarsen.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = kTileCells;
    // Erosion eats inwards from the edge of the rasterised area, so the border must be wider than
    // the radius to keep that loss out of the tile. A radius of 3 cells gives a border of 6 and a
    // field 76 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    std::vector<unsigned char> areas(ntris, 0);
    {
        QuietContext ctx;
        // Triangles that are too steep or face downwards keep area 0. They are still rasterised,
        // so they block the way as walls and ceilings.
        rcMarkWalkableTriangles(&ctx, s.agentSlope, verts.data(), static_cast<int>(vertices.size()), tris.data(), ntris,
                                areas.data());
    }

    // Bucket triangles by the tiles (with borders) their footprints touch.
    float tileWorld = kTileCells * cs, border = cfg.borderSize * cs;
    std::vector<std::vector<int>> buckets(static_cast<size_t>(tw) * th);
    for (int t = 0; t < ntris; ++t) {
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const float* v = &verts[tris[t * 3 + k] * 3];
            lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
        }
        // The clamp keeps the far edge in the grid: with two 16 m tiles, a corner at 32 m gives
        // cell 2 and is put in tile 1.
        auto cell = [&](float v, float origin, int n) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, n - 1);
        };
        // Widened by the border, because a tile also rasterises the triangles just outside its own
        // square; one triangle can land in several buckets.
        int x0 = cell(lo[0] - border, bmin[0], tw), x1 = cell(hi[0] + border, bmin[0], tw);
        int z0 = cell(lo[1] - border, bmin[2], th), z1 = cell(hi[1] + border, bmin[2], th);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) buckets[static_cast<size_t>(z) * tw + x].push_back(t);
    }

    DetourMesh mesh(dtAllocNavMesh());
    dtNavMeshParams params{};
    // Detour finds a tile from a position with this origin and tile size, so both must be the ones
    // the buckets and tile bounds use.
    rcVcopy(params.orig, bmin);
    params.tileWidth = params.tileHeight = tileWorld;
    params.maxTiles = tw * th;
    params.maxPolys = 1 << kPolyBits;
    if (!mesh || dtStatusFailed(mesh->init(&params))) return finish("the nav mesh could not be set up");

    TileInput input{verts, tris, areas};
    int tiles = 0;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            const auto& bucket = buckets[static_cast<size_t>(ty) * tw + tx];
            if (bucket.empty()) continue;
            rcConfig tileCfg = cfg;
            // The bounds take in the border on the ground plane, to match cfg.width and
            // cfg.height, and the whole scene's height range.
            tileCfg.bmin[0] = bmin[0] + tx * tileWorld - border;
            tileCfg.bmin[1] = bmin[1];
            tileCfg.bmin[2] = bmin[2] + ty * tileWorld - border;
            tileCfg.bmax[0] = bmin[0] + (tx + 1) * tileWorld + border;
            tileCfg.bmax[1] = bmax[1];
            tileCfg.bmax[2] = bmin[2] + (ty + 1) * tileWorld + border;
            TileData tile = buildTile(input, bucket, tileCfg, tx, ty);
            if (!tile.data) continue;
            // With DT_TILE_FREE_DATA the mesh frees the block once the tile is added; when adding
            // fails the block still belongs to this function.
            if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(tile.data);
                warnings.push_back("nav mesh tile " + std::to_string(tx) + "," + std::to_string(ty) +
                                   " has too many polygons and was left out");
                continue;
            }
            ++tiles;
        }
    // Reached when every bucket was empty or gave no usable tile; the mesh without tiles is freed
    // on return.
    if (tiles == 0) return finish("nothing walkable: no triangle is flat and roomy enough for the agent size");
    for (auto& w : warnings) Log::Warning(w);
    return mesh;
}

}  // namespace horde
