// One agent on a baked mesh: paths round walls, path pending, remaining and stopping distance,
// the stopped flag and a velocity set from outside.
#include <cmath>

#include "navigation/nav_fixture.h"

namespace horde::test {
namespace {

using AgentTest = NavFixture;

TEST_F(AgentTest, WalksRoundAWallToItsDestination) {
    ASSERT_TRUE(wallRoom().bake());
    NavMeshAgent* a = agent({-5, 0, 0});
    Vector3 goal(5, 0, 0);
    a->SetDestination(goal);
    float closestToWallThroughIt = Mathf::Infinity;  // while beside the wall (z < 6)
    bool arrived = runUntil(
        [&] {
            Vector3 p = position(a);
            if (p.z < 5.5f) closestToWallThroughIt = std::min(closestToWallThroughIt, std::fabs(p.x));
            return flatDistance(p, goal) < 0.05f;
        },
        20);
    ASSERT_TRUE(arrived) << "ended at " << position(a).x << ", " << position(a).z;
    // It never passed through the wall (half a metre thick, the agent half a metre wide).
    EXPECT_GT(closestToWallThroughIt, 0.9f);
    EXPECT_NEAR(position(a).y, 0.0f, 0.1f);
    EXPECT_NEAR(a->remainingDistance(), 0.0f, 0.06f);
    EXPECT_TRUE(a->hasPath());
}

TEST_F(AgentTest, PathIsPendingUntilTheNextNavigationUpdate) {
    ASSERT_TRUE(wallRoom().bake());
    NavMeshAgent* a = agent({-5, 0, 0});
    scene.frames(1);  // placed on the mesh
    EXPECT_FALSE(a->pathPending());
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);

    a->SetDestination({5, 0, 0});
    EXPECT_TRUE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    scene.frames(1);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    // Round the wall's end: well over the 10 m straight line.
    EXPECT_GT(a->remainingDistance(), 15.0f);
    EXPECT_LT(a->remainingDistance(), 25.0f);

    // A new destination in the polygon the path already ends in needs no new search.
    a->SetDestination({5.2f, 0, 0.1f});
    EXPECT_FALSE(a->pathPending());
    // One elsewhere does.
    a->SetDestination({-8, 0, -8});
    EXPECT_TRUE(a->pathPending());
    scene.frames(1);
    EXPECT_FALSE(a->pathPending());
    EXPECT_LT(a->remainingDistance(), 10.0f);
}

TEST_F(AgentTest, RemainingDistanceShrinksAsItWalks) {
    ASSERT_TRUE(wallRoom().bake());
    NavMeshAgent* a = agent({-5, 0, 0});
    a->SetDestination({5, 0, 0});
    scene.frames(1);
    float last = a->remainingDistance();
    int rises = 0;
    for (int i = 0; i < 60 * 10; ++i) {
        scene.frames(1);
        float now = a->remainingDistance();
        ASSERT_TRUE(std::isfinite(now));
        if (now > last + 1e-3f) ++rises;
        last = now;
    }
    EXPECT_EQ(rises, 0);
    EXPECT_LT(last, 0.05f);
}

TEST_F(AgentTest, HonoursStoppingDistance) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 20, 20).bake());
    for (bool braking : {true, false}) {
        NavMeshAgent* a = agent({-6, 0, 0});
        a->stoppingDistance = 2.5f;
        a->autoBraking = braking;
        a->SetDestination({6, 0, 0});
        scene.simulate(8);
        EXPECT_NEAR(flatDistance(position(a), {6, 0, 0}), 2.5f, 0.05f) << "autoBraking " << braking;
        EXPECT_LE(a->remainingDistance(), 2.5f + 0.05f);
        EXPECT_LT(a->velocity().magnitude(), 0.01f);
        Destroy(a->gameObject());
        scene.frames(1);
    }
}

TEST_F(AgentTest, StoppedFlagFreezesItUntilCleared) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 20, 20).bake());
    NavMeshAgent* a = agent({-6, 0, 0});
    a->SetDestination({6, 0, 0});
    scene.simulate(1);
    a->setIsStopped(true);
    scene.frames(1);
    Vector3 frozen = position(a);
    scene.simulate(1);
    EXPECT_EQ(position(a), frozen);
    EXPECT_EQ(a->velocity(), Vector3::zero());
    EXPECT_TRUE(a->hasPath());
    EXPECT_TRUE(std::isfinite(a->remainingDistance()));
    a->setIsStopped(false);
    scene.simulate(1);
    EXPECT_GT(position(a).x, frozen.x + 1.0f);
}

TEST_F(AgentTest, SetVelocityPushesItThatFrameAndKeepsItOnTheMesh) {
    ASSERT_TRUE(wallRoom().bake());
    NavMeshAgent* a = agent({-3, 0, 0});
    scene.frames(1);
    Vector3 start = position(a);
    // Pushed even while stopped, as a knock-back.
    a->setIsStopped(true);
    a->setVelocity({-5, 0, 0});
    scene.frames(1);
    EXPECT_NEAR(position(a).x, start.x - 5.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(position(a).z, start.z, 1e-4f);
    scene.frames(1);  // stopped: no coasting
    EXPECT_NEAR(position(a).x, start.x - 5.0f / 60.0f, 1e-4f);

    // Pushed hard into the wall, it slides along it and stays on the mesh.
    for (int i = 0; i < 120; ++i) {
        a->setVelocity({5, 0, 1});
        scene.frames(1);
    }
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(position(a).x, -0.9f);  // the wall's face is at -0.5, the agent half a metre wide
    EXPECT_GT(position(a).z, start.z + 1.0f);
}

TEST_F(AgentTest, TurnsToFaceItsMotionUnlessTold) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 20, 20).bake());
    NavMeshAgent* turning = agent({-6, 0, -2}, "Turning");
    NavMeshAgent* fixed = agent({-6, 0, 2}, "Fixed");
    fixed->updateRotation = false;
    turning->SetDestination({6, 0, -2});
    fixed->SetDestination({6, 0, 2});
    scene.simulate(2);
    EXPECT_NEAR(turning->transform().forward().x, 1.0f, 1e-3f);  // faces +x
    EXPECT_NEAR(fixed->transform().forward().z, 1.0f, 1e-6f);    // still faces +z
}

TEST_F(AgentTest, ResetPathStopsIt) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 20, 20).bake());
    NavMeshAgent* a = agent({-6, 0, 0});
    a->SetDestination({6, 0, 0});
    scene.simulate(1);
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    scene.simulate(2);
    Vector3 p = position(a);
    scene.simulate(1);
    EXPECT_EQ(position(a), p);
}

}  // namespace
}  // namespace horde::test
