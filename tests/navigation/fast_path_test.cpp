// The navigation's shortcuts against what they stand in for: the same answers to the bit.
#include <gtest/gtest.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <xmmintrin.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "navigation/nav_geometry.h"
#include "platform/navigation/agent_grid.h"
#include "platform/navigation/nav_graph.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_util.h"

namespace horde::test {
namespace {

TEST(NavFastPaths, FloorToIntIsTheConvertedFloor) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float cases[] = {0.0f,      -0.0f,      0.5f,           -0.5f,         1.0f,
                           -1.0f,     2.9999998f, -2.0000002f,    -3.0f,         denormal,
                           -denormal, 8388607.5f, -8388607.5f,    16777216.0f,   2147483520.0f,
                           2.0e9f,    -2.0e9f,    -2147483648.0f, 2147483648.0f, -2147483904.0f,
                           1e30f,     -1e30f,     INFINITY,       -INFINITY,     NAN};
    for (float v : cases) {
        // static_cast<int>(std::floor(v)) as compiled here, out of range included: the
        // truncating conversion of the floor.
        const int expected = _mm_cvttss_si32(_mm_set_ss(std::floor(v)));
        EXPECT_EQ(nav::floorToInt(v), expected) << v;
    }
}

TEST(NavFastPaths, FlatDotSignIsTheFullDotsSign) {
    // Every pair of components, each with a zero y of either sign on the heading's side: the
    // sums that come to a zero (of either sign) are where the dropped term could tell.
    const float denormal = std::numeric_limits<float>::denorm_min(), huge = std::numeric_limits<float>::max();
    const float values[] = {0.0f,  -0.0f,  1.0f, -1.0f, 0.5f,     denormal,  -denormal, 1e-30f,
                            1e30f, -1e30f, huge, -huge, INFINITY, -INFINITY, NAN};
    for (float ax : values)
        for (float az : values)
            for (float bx : values)
                for (float bz : values)
                    for (float by : {0.0f, -0.0f}) {
                        const Vector3 b(bx, by, bz);
                        EXPECT_EQ(nav::flatDotNegative(ax, az, b), Vector3::Dot(Vector3(ax, 0, az), b) < 0)
                            << ax << ' ' << az << ' ' << bx << ' ' << by << ' ' << bz;
                    }
}

TEST(NavFastPaths, PolygonContainsAnswersAsDetoursCrossingTest) {
    // A wall and a pillar, so that the polygons come in several shapes.
    TriangleSoup soup;
    soup.floor(Vector3::zero(), 20, 20)
        .box(Vector3(0, 1, -2), Vector3(1, 2, 16))
        .box(Vector3(5, 1, 4), Vector3(2, 2, 3));
    std::string error;
    DetourMesh mesh = bakeNavMesh(soup.vertices, soup.indices, {}, error);
    ASSERT_TRUE(mesh) << error;
    NavGraph graph;
    graph.build(*mesh);
    ASSERT_GT(graph.polygonCount(), 4);

    int checked = 0, inside = 0;
    for (int i = 0; i < graph.polygonCount(); ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh->getTileAndPolyByRefUnsafe(graph.ref(i), &tile, &poly);
        float verts[DT_VERTS_PER_POLYGON * 3];
        const int n = poly->vertCount;
        Vector3 centre;
        for (int k = 0; k < n; ++k) {
            dtVcopy(&verts[k * 3], &tile->verts[poly->verts[k] * 3]);
            centre += Vector3(verts[k * 3], verts[k * 3 + 1], verts[k * 3 + 2]) / static_cast<float>(n);
        }
        std::vector<Vector3> points = {centre,
                                       {0.0f, 0.0f, 0.0f},
                                       {-0.0f, 0.0f, -0.0f},
                                       {1e30f, 0, 1e30f},
                                       {-1e30f, 0, centre.z},
                                       {centre.x, 0, INFINITY},
                                       {NAN, 0, centre.z},
                                       {centre.x, 0, NAN}};
        for (int k = 0; k < n; ++k) {
            const Vector3 v(verts[k * 3], verts[k * 3 + 1], verts[k * 3 + 2]);
            const Vector3 w(verts[(k + 1) % n * 3], 0, verts[(k + 1) % n * 3 + 2]);
            points.push_back(v);                          // on a corner
            points.push_back((v + w) * 0.5f);             // on an edge
            points.push_back(v + (centre - v) * 1e-6f);   // just inside a corner
            points.push_back(v - (centre - v) * 1e-6f);   // just outside it
            const float up = INFINITY, down = -INFINITY;  // the next floats either side of a corner
            for (float x : {std::nextafter(v.x, down), v.x, std::nextafter(v.x, up)})
                for (float z : {std::nextafter(v.z, down), v.z, std::nextafter(v.z, up)}) points.push_back({x, 0, z});
            const float denormal = std::numeric_limits<float>::denorm_min();
            points.push_back({v.x + denormal, 0, v.z - denormal});
        }
        for (Vector3 p : points) {
            const bool expected = dtPointInPolygon(&p.x, verts, n);
            EXPECT_EQ(graph.contains(i, p), expected) << "polygon " << i << " at " << nav::describe(p);
            ++checked;
            inside += expected;
        }
    }
    EXPECT_GT(inside, graph.polygonCount());  // both answers came up
    EXPECT_LT(inside, checked / 2);
}

TEST(NavFastPaths, GridFindsEveryNeighbourOnceInListOrder) {
    // Up to 65535 bodies the table is 16 bits a bucket, beyond it 32: both are searched alike.
    // Bodies bunch on a few spots (many to a cell) and scatter over a wide square (sums that
    // run over many empty buckets), some on cell borders and at negative coordinates.
    constexpr float kCell = 1.25f;
    const auto cell = [](float v) { return std::floor(v * (1.0f / kCell)); };  // as the grid files
    for (int count : {1, 700, 70000}) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> wide(-150.0f, 150.0f), close(-0.3f, 0.3f);
        std::vector<AgentGrid::Body> bodies;
        for (int i = 0; i < count; ++i) {
            Vector3 p =
                i % 3 == 0 ? Vector3(kCell * (i % 7 - 3), 0, close(random)) : Vector3(wide(random), 0, wide(random));
            bodies.push_back({p, Vector3::zero(), 0.5f, 2.0f, i});
        }
        AgentGrid grid;
        grid.build(bodies, kCell);
        ASSERT_EQ(grid.bodies().size(), bodies.size());
        for (int q = 0; q < count; q += std::max(1, count / 300)) {
            const Vector3 p = bodies[q].position;
            AgentGrid::Span spans[9];
            std::vector<int> seen(count, 0);
            for (int r = 0, runs = grid.near(p, spans); r < runs; ++r)
                for (const AgentGrid::Body* b = spans[r].begin; b != spans[r].end; ++b) {
                    ++seen[b->index];
                    // Within a cell the bodies keep list order.
                    if (b + 1 != spans[r].end && cell(b[1].position.x) == cell(b->position.x) &&
                        cell(b[1].position.z) == cell(b->position.z)) {
                        EXPECT_LT(b->index, b[1].index);
                    }
                }
            for (int i = 0; i < count; ++i) {
                const float dx = bodies[i].position.x - p.x, dz = bodies[i].position.z - p.z;
                if (dx * dx + dz * dz < kCell * kCell) {
                    EXPECT_EQ(seen[i], 1) << count << " bodies, " << i << " near " << q;
                }
                EXPECT_LE(seen[i], 1) << count << " bodies, " << i << " near " << q;
            }
        }
    }
}

}  // namespace
}  // namespace horde::test
