// The shapes that keep moving (zombies' bodies and locators, bullets, dynamic bodies), filed in a
// uniform grid over x and z instead of the query tree: a tree refitted every frame around a
// moving crowd grows loose boxes that every search wades through, while a grid is filed anew in
// one counting sort whenever its shapes moved, and a ray walks only the cells it crosses, nearest
// first, stopping at the first cell beyond its best hit. Internal to the physics platform.
#pragma once

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "platform/engine/prefetch.h"
#include "platform/physics/shapes.h"

namespace horde::physics {

/// One collider's shape, in two cache lines. The first holds what a ray's or sphere's test of a
/// sphere or capsule reads, hit or miss (the flags, the shape, what names a hit), and what a
/// sync writes when a shape only moved; the second the rest of a box's shape and the box.
struct alignas(64) Prim {
    uint8_t layer = 0;  // the collider's object's, as of the last sync
    bool trigger = false;
    bool dead = false;
    bool moves = false;       // moved since it was filed: the next rebuild files it in the grid
    uint32_t instanceId = 0;  // the collider's, for a stable order of results
    Collider* collider = nullptr;
    GameObject* object = nullptr;  // the collider's, so that a hit names it without reading the collider
    WorldShape shape;
    uint32_t id = 0;
    // The world box. The crowd grid keeps its prims' boxes apart (and these as they were added).
    Vector3 lo, hi;

    /// Where the collider's shape now stands, and as what.
    void place(const WorldShape& placed, Vector3 boxLo, Vector3 boxHi, bool isTrigger, int objectLayer) {
        copyShape(shape, placed);
        lo = boxLo;
        hi = boxHi;
        trigger = isTrigger;
        layer = static_cast<uint8_t>(objectLayer);
    }
};
static_assert(offsetof(Prim, shape) + offsetof(WorldShape, rotation) <= 64 && offsetof(Prim, object) < 64);

/// What the query tree's searches test first: a box and its flags, in 32 bytes.
struct PrimBox {
    Vector3 lo;
    uint32_t pad0;  // so that rayBox, reading four bytes past `lo`, stays within the record
    Vector3 hi;
    uint8_t trigger, dead;
    uint16_t pad1;
    static PrimBox of(const Prim& p) { return {p.lo, 0, p.hi, p.trigger, p.dead, 0}; }
};

/// A box as the crowd grid files it in a cell, with the prim's slot, in 28 bytes (seven cache
/// lines for every eight of PrimBoxes): `lo` and `hi` are each followed by four more
/// bytes, as rayBox reads them.
struct CellBox {
    Vector3 lo, hi;
    uint32_t entry;  // the slot, and kOneCell when filed in one cell only (no search meets it twice)
    static constexpr uint32_t kOneCell = 0x80000000u;
    uint32_t slot() const { return entry & ~kOneCell; }
    bool oneCell() const { return entry & kOneCell; }
};

class CrowdGrid {
public:
    /// Takes a prim; returns its slot (valid until a removal moves another prim into it).
    uint32_t add(const Prim& p);
    /// Removes the prim in `slot`; returns the id of the prim moved into that slot, or UINT32_MAX.
    uint32_t remove(uint32_t slot);
    /// Prim::place on the prim in `slot`.
    [[gnu::always_inline]] void place(uint32_t slot, const WorldShape& placed, Vector3 lo, Vector3 hi, bool trigger,
                                      int layer) {
        Prim& p = rewrite<sizeof(Prim)>(slot);
        p.place(placed, lo, hi, trigger, layer);
        byPrim_[slot] = {lo, hi};
    }
    /// place() for a shape turned and scaled as before, only its centre moved: the prim's first
    /// line and its box are written, nothing else.
    [[gnu::always_inline]] void moveTo(uint32_t slot, Vector3 center, Vector3 lo, Vector3 hi, bool trigger, int layer) {
        Prim& p = rewrite<64>(slot);
        p.shape.center = center;
        p.trigger = trigger;
        p.layer = static_cast<uint8_t>(layer);
        byPrim_[slot] = {lo, hi};
    }
    const Prim& prim(uint32_t slot) const { return prims_[slot]; }
    size_t size() const { return prims_.size(); }

    /// Calls visit(prim) once for every prim whose box the ray meets before `limit`, cell by
    /// cell along the ray; visit may lower `limit`. `inv` is 1 / dir per axis (guarded).
    template <class Visit>
    void ray(Vector3 origin, Vector3 dir, Vector3 inv, float& limit, Visit visit) const;
    /// Asks for the boxes of the cell a ray from `origin` starts in (none when it starts outside
    /// the grid), and files the grid first if it must (as the next search would).
    void prefetchRay(Vector3 origin) const;
    /// Calls visit(prim) once for every prim whose box lies within `radius` of `center`.
    template <class Visit>
    void sphere(Vector3 center, float radius, Visit visit) const;

private:
    /// The prim in `slot`, for a pass that writes prims mostly in slot order (a sync): asks for
    /// the first `Bytes` of the prims a few slots on, and for their boxes, so that the writes
    /// find their lines.
    template <size_t Bytes>
    [[gnu::always_inline]] Prim& rewrite(uint32_t slot) {
        constexpr uint32_t kAhead = 8;
        if (slot + kAhead < prims_.size()) {
            prefetchBytes<Bytes, 1>(&prims_[slot + kAhead]);
            prefetchBytes<sizeof(Box), 1>(&byPrim_[slot + kAhead]);
        }
        dirty_ = true;
        return prims_[slot];
    }
    void file() const {  // rebuilds the cells when prims moved
        if (dirty_) refile();
    }
    void refile() const;
    void nextSearch() const {
        if (++search_ == 0) forgetVisits();  // wrapped
    }
    void forgetVisits() const;
    /// Calls cell(c) for each cell the ray crosses before `limit`, nearest first, while it
    /// returns true; cell may lower `limit`.
    template <class Cell>
    void walkCells(Vector3 origin, Vector3 dir, Vector3 inv, float& limit, Cell cell) const;

    std::vector<Prim> prims_;
    // By slot, each prim's box, kept with the prim, so that filing the cells reads 24 bytes a
    // prim instead of its first line.
    struct Box {
        Vector3 lo, hi;
    };
    std::vector<Box> byPrim_;
    // The cells, filed lazily at the first search after a change: boxes_ hold each prim's box
    // (and slot) once for every cell its box (grown by kMargin) covers, cell after cell;
    // start_[c] is where cell c begins. Cells are `cell_` m wide from (minX_, minZ_), width_ x
    // depth_ of them.
    mutable bool dirty_ = true;
    mutable std::vector<uint32_t> start_;
    mutable std::vector<CellBox> boxes_;
    mutable std::vector<uint32_t> seen_;  // per slot: the last search that visited it
    // Scratch of refile(), by slot: the first cell of each box, and how far it reaches on.
    mutable std::vector<uint32_t> firstCell_;
    mutable std::vector<uint8_t> spans_;
    mutable uint32_t search_ = 0;
    mutable float minX_ = 0, minZ_ = 0, cell_ = 1;
    mutable int width_ = 0, depth_ = 0;
};

// --- Searches --------------------------------------------------------------------------------

namespace detail {
// Plain comparisons compile to single instructions; std::fmin and std::fmax are library calls.
inline float mn(float a, float b) { return a < b ? a : b; }
inline float mx(float a, float b) { return a > b ? a : b; }

/// A ray as the box test takes it: its origin and 1 / direction per axis (guarded).
struct RayLanes {
#if defined(__SSE2__)
    __m128 o, inv;  // x, y, z, and 0
    RayLanes(Vector3 origin, Vector3 i)
        : o(_mm_setr_ps(origin.x, origin.y, origin.z, 0)), inv(_mm_setr_ps(i.x, i.y, i.z, 0)) {}
#else
    Vector3 o, inv;
    RayLanes(Vector3 origin, Vector3 i) : o(origin), inv(i) {}
#endif
};

/// Whether the ray meets the box [lo, hi] before `limit` (never below 0), and where it enters
/// it (`tEnter`, 0 from inside). An empty box (lo.x > hi.x) is never met. `lo` and `hi` are
/// each followed by four more bytes of their record (read and ignored): the slab test runs on
/// all three axes at once.
inline bool rayBox(const RayLanes& r, const Vector3& lo, const Vector3& hi, float limit, float& tEnter) {
#if defined(__SSE2__)
    // The same operations, in the same order for each axis, as one axis at a time: minps and
    // maxps pick as `a < b ? a : b` and `a > b ? a : b` do, so the results are the same bits.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 wInfinity = _mm_setr_ps(0, 0, 0, INFINITY);
    const __m128 l = _mm_and_ps(_mm_loadu_ps(&lo.x), xyz), h = _mm_and_ps(_mm_loadu_ps(&hi.x), xyz);
    const __m128 t0 = _mm_mul_ps(_mm_sub_ps(l, r.o), r.inv), t1 = _mm_mul_ps(_mm_sub_ps(h, r.o), r.inv);
    // Entering: the latest of the three entries and 0 (the fourth lane is 0); leaving: the
    // earliest of the three exits (the fourth lane made infinite).
    __m128 in = _mm_min_ps(t0, t1), out = _mm_or_ps(_mm_max_ps(t0, t1), wInfinity);
    in = _mm_max_ps(in, _mm_movehl_ps(in, in));
    in = _mm_max_ss(in, _mm_shuffle_ps(in, in, 1));
    out = _mm_min_ps(out, _mm_movehl_ps(out, out));
    out = _mm_min_ss(out, _mm_shuffle_ps(out, out, 1));
    const float enter = _mm_cvtss_f32(in), exit = _mm_cvtss_f32(out);
#else
    const Vector3 o = r.o, inv = r.inv;
    float t0x = (lo.x - o.x) * inv.x, t1x = (hi.x - o.x) * inv.x;
    float t0y = (lo.y - o.y) * inv.y, t1y = (hi.y - o.y) * inv.y;
    float t0z = (lo.z - o.z) * inv.z, t1z = (hi.z - o.z) * inv.z;
    const float enter = mx(mx(mx(mn(t0x, t1x), mn(t0y, t1y)), mn(t0z, t1z)), 0.0f);
    const float exit = mn(mn(mx(t0x, t1x), mx(t0y, t1y)), mx(t0z, t1z));
#endif
    tEnter = enter;
    // An empty node, a box behind, missed or beyond the limit, in one branch: which of them
    // fails varies from box to box, and a branch for each would be mispredicted often.
    return !(lo.x > hi.x) & !(enter > exit) & !(enter > limit);
}
inline float boxDistance2(Vector3 c, Vector3 lo, Vector3 hi) {
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        float e = c[i] < lo[i] ? lo[i] - c[i] : (c[i] > hi[i] ? c[i] - hi[i] : 0.0f);
        d2 += e * e;
    }
    return d2;
}
}  // namespace detail

template <class Visit>
void CrowdGrid::ray(Vector3 o, Vector3 d, Vector3 inv, float& limit, Visit visit) const {
    if (prims_.empty()) return;
    file();
    nextSearch();
    const detail::RayLanes lanes(o, inv);
    walkCells(o, d, inv, limit, [&](uint32_t c) {
        for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
            const CellBox& b = boxes_[k];  // never dead: a removal takes the prim out
            float enter;
            if (!detail::rayBox(lanes, b.lo, b.hi, limit, enter)) continue;
            const uint32_t slot = b.slot();
            if (!b.oneCell()) {
                if (seen_[slot] == search_) continue;
                seen_[slot] = search_;
            }
            visit(prims_[slot]);
        }
        return true;
    });
}

template <class Cell>
void CrowdGrid::walkCells(Vector3 o, Vector3 d, Vector3 inv, float& limit, Cell cell) const {
    // Where the ray runs over the grid's rectangle.
    const float maxX = minX_ + width_ * cell_, maxZ = minZ_ + depth_ * cell_;
    float tx0 = (minX_ - o.x) * inv.x, tx1 = (maxX - o.x) * inv.x;
    float tz0 = (minZ_ - o.z) * inv.z, tz1 = (maxZ - o.z) * inv.z;
    float t = detail::mx(detail::mx(detail::mn(tx0, tx1), detail::mn(tz0, tz1)), 0.0f);
    float tEnd = detail::mn(detail::mx(tx0, tx1), detail::mx(tz0, tz1));
    if (t > tEnd || t > limit) return;
    auto cellOf = [this](float v, float min, int count) {
        int i = static_cast<int>((v - min) / cell_);
        return i < 0 ? 0 : (i >= count ? count - 1 : i);
    };
    int ix = cellOf(o.x + d.x * t, minX_, width_), iz = cellOf(o.z + d.z * t, minZ_, depth_);
    const int stepX = d.x > 0 ? 1 : -1, stepZ = d.z > 0 ? 1 : -1;
    const bool movesX = d.x != 0, movesZ = d.z != 0;
    float nextX = movesX ? (minX_ + (ix + (d.x > 0)) * cell_ - o.x) * inv.x : INFINITY;
    float nextZ = movesZ ? (minZ_ + (iz + (d.z > 0)) * cell_ - o.z) * inv.z : INFINITY;
    const float deltaX = movesX ? cell_ * std::fabs(inv.x) : INFINITY,
                deltaZ = movesZ ? cell_ * std::fabs(inv.z) : INFINITY;
    for (;;) {
        if (!cell(static_cast<uint32_t>(iz * width_ + ix))) return;
        // On to the next cell the ray enters; none lies nearer than the best hit beyond it.
        if (nextX < nextZ) {
            t = nextX;
            nextX += deltaX;
            ix += stepX;
            if (ix < 0 || ix >= width_) return;
        } else {
            t = nextZ;
            nextZ += deltaZ;
            iz += stepZ;
            if (iz < 0 || iz >= depth_) return;
        }
        if (t > limit || t > tEnd) return;
    }
}

template <class Visit>
void CrowdGrid::sphere(Vector3 c, float r, Visit visit) const {
    if (prims_.empty()) return;
    file();
    const float r2 = r * r;
    auto range = [this](float v, float min, int count) {
        float f = (v - min) / cell_;
        return f < 0 ? 0 : (f >= count ? count - 1 : static_cast<int>(f));
    };
    const int x0 = range(c.x - r, minX_, width_), x1 = range(c.x + r, minX_, width_);
    const int z0 = range(c.z - r, minZ_, depth_), z1 = range(c.z + r, minZ_, depth_);
    nextSearch();
    for (int iz = z0; iz <= z1; ++iz)
        for (int ix = x0; ix <= x1; ++ix) {
            const uint32_t cell = static_cast<uint32_t>(iz * width_ + ix);
            for (uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
                const CellBox& b = boxes_[k];
                if (detail::boxDistance2(c, b.lo, b.hi) > r2) continue;
                const uint32_t slot = b.slot();
                if (!b.oneCell()) {
                    if (seen_[slot] == search_) continue;
                    seen_[slot] = search_;
                }
                visit(prims_[slot]);
            }
        }
}

}  // namespace horde::physics
