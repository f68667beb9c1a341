// Many agents: they keep apart, share the search to a common target, and replay exactly.
#include <cmath>
#include <cstring>
#include <vector>

#include "navigation/nav_fixture.h"

namespace horde::test {
namespace {

using CrowdTest = NavFixture;

TEST_F(CrowdTest, TwoAgentsNeverOverlap) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 20, 20).bake());
    struct Case {
        const char* name;
        Vector3 fromA, toA, fromB, toB;
    };
    const Case cases[] = {
        {"head-on swap", {-5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {-5, 0, 0}},
        {"same destination", {-5, 0, -3}, {3, 0, 0}, {-5, 0, 3}, {3, 0, 0}},
        {"placed on one spot", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        NavMeshAgent* a = agent(c.fromA, "A");
        NavMeshAgent* b = agent(c.fromB, "B");
        a->SetDestination(c.toA);
        b->SetDestination(c.toB);
        float closest = Mathf::Infinity;
        scene.frames(30);  // agents placed on one spot need a few frames to part
        for (int i = 0; i < 60 * 6; ++i) {
            scene.frames(1);
            closest = std::min(closest, flatDistance(position(a), position(b)));
        }
        EXPECT_GT(closest, 0.97f) << c.name;  // radii 0.5 each
        Destroy(a->gameObject());
        Destroy(b->gameObject());
        scene.frames(1);
    }
}

// The target walks round the pillar at 1.2 m/s.
Vector3 chaseTarget(int frame) {
    float t = frame / 60.0f;
    return {6 * std::cos(t * 0.2f), 0, 6 * std::sin(t * 0.2f)};
}

// A ring of chasers after a target that circles a pillar; the crowd must close in, never stack
// up, never leave the mesh, and give the same positions on a second run.
std::vector<Vector3> chase(NavFixture& f, int count, int frames) {
    TriangleSoup soup;
    soup.floor(Vector3::zero(), 60, 60).box(Vector3(0, 1, 0), Vector3(4, 2, 4));
    EXPECT_TRUE(soup.bake());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        float angle = i * 2.0f * Mathf::PI / count, r = 20.0f + (i % 5);
        agents.push_back(f.agent({r * std::cos(angle), 0, r * std::sin(angle)}, "Chaser"));
    }
    for (int frame = 0; frame < frames; ++frame) {
        Vector3 target = chaseTarget(frame);
        for (NavMeshAgent* a : agents) a->SetDestination(target);
        f.scene.frames(1);
    }
    std::vector<Vector3> out;
    for (NavMeshAgent* a : agents) out.push_back(NavFixture::position(a));
    return out;
}

TEST_F(CrowdTest, AHordeClosesInOnAMovingTargetWithoutStacking) {
    const int n = 200;
    std::vector<Vector3> end = chase(*this, n, 60 * 12);
    Vector3 target = chaseTarget(60 * 12 - 1);
    float sum = 0, farthest = 0;
    int overlapping = 0;
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(end[i].isFinite());
        sum += flatDistance(end[i], target);
        farthest = std::max(farthest, flatDistance(end[i], target));
        float outX = std::max(std::fabs(end[i].x) - 2.0f, 0.0f), outZ = std::max(std::fabs(end[i].z) - 2.0f, 0.0f);
        EXPECT_GT(std::sqrt(outX * outX + outZ * outZ), 0.45f) << "in the pillar at " << end[i].x << ", " << end[i].z;
        for (int j = i + 1; j < n; ++j) overlapping += flatDistance(end[i], end[j]) < 0.8f;
    }
    // They started 14 to 30 m away; 200 bodies fill a disc of about 8 m round the target.
    EXPECT_LT(sum / n, 10.0f);
    EXPECT_LT(farthest, 16.0f);
    EXPECT_EQ(overlapping, 0);  // a pack queues up rather than squeezing into itself
}

TEST_F(CrowdTest, AWaveSpawnedOnOneSpotSpreadsOut) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 40, 40).bake());
    std::vector<NavMeshAgent*> wave;
    for (int i = 0; i < 300; ++i) wave.push_back(agent({-10, 0, 0}, "Zombie"));
    for (NavMeshAgent* a : wave) a->SetDestination({10, 0, 0});
    scene.simulate(15);
    int overlapping = 0;
    float meanX = 0, nearest = Mathf::Infinity;
    for (size_t i = 0; i < wave.size(); ++i) {
        ASSERT_TRUE(position(wave[i]).isFinite());
        ASSERT_TRUE(wave[i]->isOnNavMesh());
        meanX += position(wave[i]).x / wave.size();
        nearest = std::min(nearest, flatDistance(position(wave[i]), {10, 0, 0}));
        for (size_t j = i + 1; j < wave.size(); ++j)
            overlapping += flatDistance(position(wave[i]), position(wave[j])) < 0.8f;
    }
    EXPECT_EQ(overlapping, 0);
    // The head of the wave is there; the body queues behind it, well away from the spawn point.
    EXPECT_LT(nearest, 0.5f);
    EXPECT_GT(meanX, -4.0f);
}

// More agents wanting a path than one update finds paths for: the update goes round the list
// from where the last one stopped, and the rest get theirs in the next.
TEST_F(CrowdTest, PathsBeyondAnUpdatesBudgetWaitForTheNext) {
    ASSERT_TRUE(TriangleSoup().floor(Vector3::zero(), 60, 60).bake());
    constexpr int kBudget = 1024;  // paths one update finds at most (docs/navigation.md)
    const int extra = 76, count = kBudget + extra;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) agents.push_back(agent({-27.0f + (i % 36) * 1.5f, 0, -27.0f + (i / 36) * 1.5f}));
    scene.frames(1);  // placed
    for (NavMeshAgent* a : agents) a->SetDestination({0, 0, 29});
    auto waiting = [&] {
        std::vector<int> left;
        for (int i = 0; i < count; ++i)
            if (agents[i]->pathPending()) left.push_back(i);
        return left;
    };
    ASSERT_EQ(waiting().size(), static_cast<size_t>(count));
    scene.frames(1);
    // Placing them all wanted a refresh of each in the update before, which went round to agent
    // kBudget - 1; this one went on from there and stopped short by `extra`.
    std::vector<int> expected(extra);
    for (int i = 0; i < extra; ++i) expected[i] = kBudget - extra + i;
    EXPECT_EQ(waiting(), expected);
    EXPECT_TRUE(agents[0]->hasPath());
    scene.frames(1);
    EXPECT_TRUE(waiting().empty());
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->hasPath());
}

TEST(CrowdDeterminism, SameInputSamePositions) {
    std::vector<Vector3> runs[2];
    for (auto& run : runs) {
        struct Run : NavFixture {
            void TestBody() override {}
        } f;  // the fixture outside a TEST_F
        f.SetUp();
        run = chase(f, 100, 240);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(Vector3)), 0);
}

}  // namespace
}  // namespace horde::test
