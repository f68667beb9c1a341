// Bad input gets one clear log line and a sane fallback, never a crash or a NaN.
#include <cmath>

#include "navigation/nav_fixture.h"

namespace horde::test {
namespace {

using BadInputTest = NavFixture;

// Gives the navigation unusable positions, vectors, settings and geometry, then checks both the
// state it falls back to and the log line that explains it. Placement and path searches happen in
// the navigation update, so tests set up agents and goals first and advance frames before looking.
// One helper asks whether a text was logged at all; the other counts the lines holding it, for the
// cases where repeated trouble must give a single line.
bool loggedContaining(const SceneFixture& f, const std::string& part) {
    for (auto level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        for (auto& line : f.logs(level))
            if (line.find(part) != std::string::npos) return true;
    return false;
}
int linesContaining(SceneFixture& f, const std::string& part) {
    int n = 0;
    // Adds 0 or 1 for each line, so a text found twice in one line still counts once.
    for (auto& line : f.world().logLines()) n += line.text.find(part) != std::string::npos;
    return n;
}

TEST_F(BadInputTest, AgentOffTheMeshIsPlacedAtTheNearestPoint) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 10, 10).bake());
    // The floor reaches to x = 5, so both agents start well outside it and 3 m above it.
    NavMeshAgent* a = agent({12, 3, 0});
    NavMeshAgent* b = agent({13, 3, 1});
    // Both are placed in the same update, which lets their reports be merged.
    scene.frames(1);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(position(a).x, 5.0f);
    EXPECT_NEAR(position(a).y, 0.0f, 0.1f);
    EXPECT_TRUE(b->isOnNavMesh());
    // One line for both.
    EXPECT_EQ(linesContaining(scene, "is off the nav mesh; placed at the nearest point"), 1);
    // The single line describes one agent and gives the rest as a number.
    EXPECT_TRUE(loggedContaining(scene, "(and 1 more agents)"));
}

TEST_F(BadInputTest, AgentFarFromAnyMeshStaysAndSaysSo) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 10, 10).bake());
    NavMeshAgent* a = agent({500, 0, 0});
    a->SetDestination({0, 0, 0});
    scene.simulate(1);
    EXPECT_FALSE(a->isOnNavMesh());
    // Compared exactly: an agent without a mesh must not drift at all.
    EXPECT_EQ(position(a), Vector3(500, 0, 0));
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    EXPECT_EQ(linesContaining(scene, "no nav mesh near (500, 0, 0)"), 1);
    // Warped back onto the mesh it walks again.
    EXPECT_TRUE(a->Warp({3, 0, 3}));
    scene.simulate(3);
    // The goal set before the warp is still in force, as no new one was given.
    EXPECT_LT(flatDistance(position(a), Vector3::zero()), 0.05f);
}

TEST_F(BadInputTest, DestinationOffTheMeshHeadsForTheNearestPoint) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 10, 10).bake());
    NavMeshAgent* a = agent({-3, 0, 0});
    // 10 m past the floor's edge is still close enough to be moved onto the mesh; 900 below is
    // not.
    a->SetDestination({15, 0, 0});
    scene.simulate(4);
    EXPECT_GT(position(a).x, 4.0f);  // at the eroded edge near x = 5
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(linesContaining(scene, "is off the nav mesh; heading for the nearest point"), 1);

    a->SetDestination({900, 0, 0});
    scene.frames(1);
    // The refused goal also drops the path to the earlier one, so the agent does not walk on
    // towards it.
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    EXPECT_TRUE(loggedContaining(scene, "is not near the nav mesh; no path"));
}

TEST_F(BadInputTest, NonFiniteVectorsAreRefused) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 10, 10).bake());
    NavMeshAgent* a = agent({-3, 0, 0});
    // A good goal comes first, so the test can show that the refused calls leave it alone.
    a->SetDestination({3, 0, 0});
    scene.frames(1);
    const float nan = std::nanf("");
    EXPECT_FALSE(a->SetDestination({nan, 0, 0}));
    EXPECT_FALSE(a->SetDestination({Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}));  // one line for both
    a->setVelocity({0, nan, 0});
    EXPECT_FALSE(a->Warp({nan, nan, nan}));
    // Speed is set directly, with no call that could refuse it, so the agent has to get through a
    // second of updates with the bad value.
    a->speed = nan;
    scene.simulate(1);
    a->speed = 3.5f;
    // 6 m at 3.5 m/s takes under two seconds, so three are enough if no NaN has got into the
    // position.
    scene.simulate(3);
    EXPECT_TRUE(position(a).isFinite());
    EXPECT_TRUE(a->velocity().isFinite());
    EXPECT_EQ(a->destination(), Vector3(3, 0, 0));
    EXPECT_LT(flatDistance(position(a), {3, 0, 0}), 0.05f);
    EXPECT_EQ(linesContaining(scene, "SetDestination got"), 1);
    EXPECT_TRUE(loggedContaining(scene, "setVelocity got (0, nan, 0)"));
    EXPECT_TRUE(loggedContaining(scene, "must be finite and not negative"));
}

TEST_F(BadInputTest, UnreachableDestinationHasNoPath) {
    // Two floors 10 m apart with nothing between.
    ASSERT_TRUE(TriangleSoup().floor({-10, 0, 0}, 8, 8).floor({10, 0, 0}, 8, 8).bake());
    NavMeshAgent* a = agent({-10, 0, 0});
    a->SetDestination({10, 0, 0});
    scene.simulate(1);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    // It stays where it is, unlike an agent whose goal is merely off the mesh, which heads for the
    // nearest point.
    EXPECT_LT(flatDistance(position(a), {-10, 0, 0}), 0.01f);
    EXPECT_EQ(linesContaining(scene, "cannot be reached from"), 1);
}

TEST_F(BadInputTest, NoMeshMeansAgentsStandAndSayWhy) {
    // Nothing is baked in this test, so there is no mesh to stand on.
    NavMeshAgent* a = agent({1, 0, 1});
    a->SetDestination({5, 0, 5});
    scene.simulate(1);
    EXPECT_EQ(position(a), Vector3(1, 0, 1));
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(linesContaining(scene, "the scene has no nav mesh"), 1);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10));
}

TEST_F(BadInputTest, BakeRefusesUnusableInput) {
    TriangleSoup badIndices;
    // Index 99 is past the last vertex. Only that triangle is dropped, so the bake below still
    // succeeds on the floor.
    badIndices.floor(Vector3::zero(), 10, 10).indices.insert(badIndices.indices.end(), {0, 1, 99});
    TriangleSoup wall;
    wall.box(Vector3::zero(), {0.2f, 5, 5});  // nothing flat and roomy
    NavMeshBuildSettings negative;
    negative.agentRadius = -1;
    negative.voxelSize = 0;
    // The log is not cleared between these bakes, so each check looks for wording that belongs to
    // its own case.
    EXPECT_FALSE(TriangleSoup().bake());
    EXPECT_TRUE(loggedContaining(scene, "no triangles"));
    EXPECT_TRUE(badIndices.bake());
    EXPECT_TRUE(loggedContaining(scene, "1 triangles with bad indices"));
    EXPECT_FALSE(wall.bake());
    EXPECT_TRUE(loggedContaining(scene, "nothing walkable"));
    // Out-of-range settings are reported but do not stop the bake.
    EXPECT_TRUE(TriangleSoup().floor(Vector3::zero(), 10, 10).bake(negative));
    EXPECT_TRUE(loggedContaining(scene, "nav mesh agentRadius -1.000000 is out of range"));
    EXPECT_TRUE(loggedContaining(scene, "nav mesh voxelSize 0.000000 is out of range"));
    // Corners at the ends of the float range: an extent no float holds.
    TriangleSoup vast;
    // Each corner fits in a float, whose limit is about 3.4e38, but the width from -3e38 to 3e38
    // is 6e38 and does not.
    vast.floor(Vector3::zero(), 10, 10).vertices.push_back({-3e38f, 0, -3e38f});
    vast.vertices.push_back({3e38f, 0, 3e38f});
    vast.vertices.push_back({3e38f, 0, -3e38f});
    // Joins the three corners just added, counted back from the end. The casts are needed because
    // a braced list of int takes no unsigned size without one.
    vast.indices.insert(vast.indices.end(),
                        {static_cast<int>(vast.vertices.size()) - 3, static_cast<int>(vast.vertices.size()) - 2,
                         static_cast<int>(vast.vertices.size()) - 1});
    EXPECT_FALSE(vast.bake());
    EXPECT_TRUE(loggedContaining(scene, "its extent overflows"));
}

}  // namespace
}  // namespace horde::test
