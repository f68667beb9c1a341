// The crowd grid files each box into every cell it comes near: a search through the cells finds
// exactly the boxes a search through all of them finds, once each, whatever the boxes' sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/crowd_grid.h"

using namespace horde;
using namespace horde::physics;

namespace {

Prim box(Vector3 lo, Vector3 hi, uint32_t id) {
    Prim p;
    p.lo = lo;
    p.hi = hi;
    p.id = p.instanceId = id;
    return p;
}

std::vector<uint32_t> sorted(std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Rays along and across the axes, through the cells' edges, from inside and outside, and
// spheres on and between edges, against the grid and against every box.
// `grid` holds `prims` (in any slots).
void expectCellsFindWhatAllBoxesFind(const CrowdGrid& grid, const std::vector<Prim>& prims) {
    struct Ray {
        Vector3 origin, dir;
        float limit;
    };
    const Ray rays[] = {
        {{-10, 1, 0.75f}, {1, 0, 0}, 100},     {{0, 1, -10}, {0, 0, 1}, 100},
        {{1.5f, 1, -10}, {0, 0, 1}, 30},       {{-8, 0.5f, 6}, {0.7071f, 0, -0.7071f}, 40},
        {{3, 1, 3}, {-1, 0, -1}, 5},           {{0.2f, 1, 0.2f}, {0.6f, -0.1f, 0.8f}, 2},
        {{70, 1, -50}, {-0.6f, 0, 0.8f}, 200}, {{-3, 5, -3}, {0, -1, 0}, 10},
        {{0, 1, 0}, {-0.0f, 0, 1}, 4},         {{-7, 0.5f, -10.95f}, {1, 0, 0}, 20},
        {{-4.95f, 0.5f, -13}, {0, 0, 1}, 20},  {{-7, 0.5f, -13}, {0.6f, 0, 0.8f}, 20},
    };
    for (const Ray& r : rays) {
        const Vector3 inv(1 / r.dir.x, 1 / r.dir.y, 1 / r.dir.z);
        const physics::detail::RayLanes lanes(r.origin, inv);
        std::vector<uint32_t> all, found;
        for (const Prim& p : prims) {
            float enter;
            if (physics::detail::rayBox(lanes, p.lo, p.hi, r.limit, enter)) all.push_back(p.id);
        }
        float limit = r.limit;
        grid.ray(r.origin, r.dir, inv, limit, [&](const Prim& p) { found.push_back(p.id); });
        const std::vector<uint32_t> once = sorted(found);
        EXPECT_EQ(std::adjacent_find(once.begin(), once.end()), once.end());
        EXPECT_EQ(once, sorted(all)) << "ray from " << r.origin.x << " " << r.origin.z;
    }

    struct Ball {
        Vector3 center;
        float radius;
    };
    const Ball balls[] = {{{0, 1, 0}, 0.5f},         {{1.5f, 1, 1.5f}, 1.5f}, {{-3, 0, -3}, 4},   {{60, 0, -40}, 1},
                          {{-0.01f, 0, 0}, 0.001f},  {{20, 0, 20}, 2},        {{10, 0, -10}, 80}, {{-3, 0, -9}, 0.7f},
                          {{-1.5f, 0, -7.5f}, 0.2f}, {{-4.95f, 0, -8}, 0.1f}};
    for (const Ball& s : balls) {
        std::vector<uint32_t> all, found;
        for (const Prim& p : prims)  // an empty box is filed in no cell, or only near it
            if (!(p.lo.x > p.hi.x) && physics::detail::boxDistance2(s.center, p.lo, p.hi) <= s.radius * s.radius)
                all.push_back(p.id);
        grid.sphere(s.center, s.radius, [&](const Prim& p) {
            if (!(p.lo.x > p.hi.x)) found.push_back(p.id);
        });
        const std::vector<uint32_t> once = sorted(found);
        EXPECT_EQ(std::adjacent_find(once.begin(), once.end()), once.end());
        EXPECT_EQ(once, sorted(all)) << "sphere at " << s.center.x << " " << s.center.z;
    }
}

void expectCellsFindWhatAllBoxesFind(const std::vector<Prim>& prims) {
    CrowdGrid grid;
    for (const Prim& p : prims) grid.add(p);
    expectCellsFindWhatAllBoxesFind(grid, prims);
}

}  // namespace

// Boxes in one cell, across two or three along either axis or both, on the cells' edges, as wide
// as a cell, points, and empty boxes (one far narrower than nothing), in a pack of small cells
// and again with a far straggler that stretches the grid until its cells grow.
TEST(CrowdGrid, CellsFindWhatAllBoxesFind) {
    std::vector<Prim> prims;
    uint32_t id = 0;
    for (int i = 0; i < 40; ++i) {
        const float x = -6.0f + 0.37f * i, z = 2.0f - 0.29f * i;
        const float w = (i % 5) * 0.35f, d = ((i * 3) % 5) * 0.35f;  // 0 (a point) to 1.4 m
        prims.push_back(box(Vector3(x, 0, z), Vector3(x + w, 1.8f, z + d), id++));
    }
    for (float edge : {0.0f, 1.5f, 3.0f, -1.5f})
        prims.push_back(box(Vector3(edge, 0, edge), Vector3(edge + 1.5f, 2, edge + 0.01f), id++));
    prims.push_back(box(Vector3(-0.005f, 0, -0.005f), Vector3(0.005f, 1, 0.005f), id++));
    prims.push_back(box(Vector3(3, 0, 3), Vector3(2.99f, 1, 3.5f), id++));  // empty, but near
    prims.push_back(box(Vector3(9, 0, 0), Vector3(2, 1, 1), id++));         // empty, spans many
    // The lowest corner, so that the 1.5 m cells' edges lie at -6.01 + 1.5 k along x and
    // -12.01 + 1.5 k along z: a box a cell wide just short of an edge reaches into three cells.
    prims.push_back(box(Vector3(-6, 0, -12), Vector3(-6, 0, -12), id++));
    for (int k = 1; k <= 3; ++k) {
        const float x = -6 + 1.5f * k - 0.005f, z = -12 + 1.5f * k - 0.005f;
        prims.push_back(box(Vector3(x, 0, z), Vector3(x + 1.5f, 1, z + 1.5f), id++));
        prims.push_back(box(Vector3(x, 0, -11), Vector3(x + 1.5f, 1, -10.9f), id++));
        prims.push_back(box(Vector3(-5, 0, z), Vector3(-4.9f, 1, z + 1.5f), id++));
    }
    {
        SCOPED_TRACE("in a pack");
        expectCellsFindWhatAllBoxesFind(prims);
    }
    prims.push_back(box(Vector3(60, 0, -40), Vector3(60.5f, 1, -39.5f), id++));
    SCOPED_TRACE("with a straggler");
    expectCellsFindWhatAllBoxesFind(prims);
}

// The grid keeps each prim's box beside it: removals move the last prim (and its box) into the
// slot freed, and a prim moved in place takes its new box to the cells it now lies in.
TEST(CrowdGrid, BoxesFollowTheirPrimsThroughRemovalsAndMoves) {
    CrowdGrid grid;
    std::vector<Prim> held;  // by slot, as the grid holds them
    for (uint32_t id = 0; id < 24; ++id) {
        const float x = -4.0f + 0.45f * id, z = 1.0f - 0.3f * id;
        held.push_back(box(Vector3(x, 0, z), Vector3(x + 0.7f, 1.8f, z + 0.7f), id));
        grid.add(held.back());
    }
    for (uint32_t slot : {0u, 11u, 21u, 5u}) {  // the first, some in between, the last
        const uint32_t moved = grid.remove(slot);
        EXPECT_EQ(moved, slot + 1 == held.size() ? UINT32_MAX : held.back().id);
        held[slot] = held.back();
        held.pop_back();
    }
    for (uint32_t slot : {0u, 7u, 19u}) {
        Prim& p = held[slot];
        const Vector3 step(3.1f - 0.9f * slot, 0.2f, -2.3f + 0.4f * slot);
        p.lo += step;
        p.hi += step;
        grid.moveTo(slot, (p.lo + p.hi) * 0.5f, p.lo, p.hi, false, 0);
    }
    expectCellsFindWhatAllBoxesFind(grid, held);
}
