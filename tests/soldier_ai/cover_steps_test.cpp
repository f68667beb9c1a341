// The cover steps called on a soldier standing behind a low wall, its target beyond it: which
// spot is held, where the agent is sent and how fast, and when the decisions answer.
#include <gtest/gtest.h>

#include <cmath>

#include "game/soldier_ai/CoverSteps.h"
#include "soldier_ai/soldier_scene.h"

namespace horde::test {
namespace {

// The wall's spot nearest a soldier standing at (1, 0, -3), hidden from a target at z = 12.
constexpr float kSpotX = 1;

class CoverStepsTest : public ::testing::Test {
protected:
    SceneFixture f;
    void SetUp() override {
        // perceptionRadius 5: nearRadius 2.5 m.
        std::string near = R"(, {"component": "StateController", "field": "perceptionRadius", "value": 5})";
        ASSERT_TRUE(loadSoldierScene(
            f, {{"S", {1, 0, -3}, 0, "ai/idle.json", near}, {"Other", {-8, 0, -3}, 0, "ai/idle.json", near}}))
            << f.lastError();
        f.frames(2);
        c().personalTarget = Vector3(0, 0, 12);
    }
    StateController& c() { return controllerAt(f, "/S"); }
    StateController& other() { return controllerAt(f, "/Other"); }
    NavMeshAgent& nav() { return *c().nav; }
    Vector3 bestSpot() { return c().coverLookup->GetBestCoverSpot(c()).second; }
};

TEST_F(CoverStepsTest, FindCoverTakesTheBestSpotUnlessAnotherSoldierHoldsOneWithinTheMargin) {
    struct Case {
        float otherOffset;  // metres along x from the best spot to the other soldier's held spot
        bool taken;
    };
    // The registry would not offer a spot near another's: this is the step's own check.
    c().coverLookup->avoidTakenSpots = false;
    // Equal to the margin counts as near.
    for (const Case& k : {Case{3.0f, true}, Case{2.5f, false}, Case{2.4f, false}}) {
        SCOPED_TRACE(k.otherOffset);
        c().CoverSpot(kNoCoverSpot);
        c().coverHash = -1;
        Vector3 spot = bestSpot();
        ASSERT_EQ(spot.x, kSpotX);
        other().CoverSpot(spot + Vector3(k.otherOffset, 0, 0));
        c().variables.shotsInRound = 5;
        c().variables.currentShots = 1;

        FindCoverAction().OnEnableAction(c());
        if (k.taken) {
            EXPECT_TRUE(ExactlyEqual(c().CoverSpot(), spot));
            EXPECT_NE(c().coverHash, -1);
            EXPECT_TRUE(ExactlyEqual(nav().destination(), spot));
            EXPECT_EQ(nav().speed, c().generalStats->evadeSpeed);
        } else {
            // Sent towards the spot it holds: none, which the agent cannot reach.
            EXPECT_TRUE(ExactlyEqual(c().CoverSpot(), kNoCoverSpot));
            EXPECT_EQ(c().coverHash, -1);
            EXPECT_EQ(nav().speed, c().generalStats->evadeSpeed);
        }
        EXPECT_EQ(c().variables.currentShots, 5) << "the burst counts as finished either way";
        EXPECT_FALSE(c().focusSight);
    }
}

TEST_F(CoverStepsTest, FindCoverKeepsAHeldSpotNearerTheTargetAndRunsBackToIt) {
    Vector3 held = c().personalTarget + Vector3(0, 0, -5);  // 5 m from the target
    ASSERT_GT((bestSpot() - c().personalTarget).magnitude(), 5);
    c().CoverSpot(held);
    c().coverHash = 77;
    FindCoverAction().OnEnableAction(c());
    EXPECT_TRUE(ExactlyEqual(c().CoverSpot(), held));
    EXPECT_EQ(c().coverHash, 77);
    EXPECT_TRUE(ExactlyEqual(nav().destination(), held));
    EXPECT_EQ(nav().speed, c().generalStats->evadeSpeed);
}

TEST_F(CoverStepsTest, FindCoverWithNoSpotAvailableStopsWhereItStandsAndLeavesSpeedAndBurst) {
    c().personalTarget = Vector3(0, 0, 1.5f);  // against the wall: every spot too near it or in view
    ASSERT_TRUE(ExactlyEqual(bestSpot(), kNoCoverSpot));
    nav().speed = 1.25f;
    c().variables.currentShots = 1;
    c().variables.shotsInRound = 4;
    FindCoverAction().OnEnableAction(c());
    EXPECT_EQ(c().coverLookup->GetBestCoverSpot(c()).first, -1);
    EXPECT_LT(Vector3::Distance(nav().destination(), c().position()), 1e-4f);
    EXPECT_EQ(nav().speed, 1.25f);
    EXPECT_EQ(c().variables.currentShots, 1);
}

TEST_F(CoverStepsTest, TakeCoverNeedsAFinishedBurstCoverTimeLeftAndAHeldSpot) {
    struct Case {
        float shots, round, timer, coverTime;
        bool holdsSpot, expected;
    };
    for (const Case& k : {Case{4, 5, 1, 3, true, false}, Case{5, 5, 1, 3, true, true}, Case{6, 5, 3, 3, true, true},
                          Case{5, 5, 1, 3, false, false}, Case{5, 5, 3.5f, 3, true, false}}) {
        EnemyVariables& v = c().variables;
        v.currentShots = k.shots, v.shotsInRound = k.round, v.waitInCoverTimer = k.timer, v.coverTime = k.coverTime;
        c().CoverSpot(k.holdsSpot ? Vector3(4, 0, 4) : kNoCoverSpot);
        EXPECT_EQ(TakeCoverDecision().Decide(c()), k.expected)
            << k.shots << "/" << k.round << " " << k.timer << " " << k.holdsSpot;
    }
}

TEST_F(CoverStepsTest, ReturnToCoverDropsAPendingAimOnlyForAWalkOfMoreThanHalfAMetre) {
    for (float distance : {0.4f, 0.6f}) {
        c().CoverSpot(c().position() + Vector3(distance, 0, 0));
        c().enemyAnimation->pendingAim = true;
        ReturnToCoverAction().OnEnableAction(c());
        EXPECT_EQ(c().enemyAnimation->pendingAim, distance <= 0.5f) << distance;
        EXPECT_EQ(nav().speed, c().generalStats->chaseSpeed);
        EXPECT_TRUE(ExactlyEqual(nav().destination(), c().CoverSpot()));
    }
    // Per frame it looks where it walks until it stands exactly on the spot.
    c().focusSight = true;
    ReturnToCoverAction().Act(c());
    EXPECT_FALSE(c().focusSight);
    c().CoverSpot(c().position());
    c().focusSight = true;
    ReturnToCoverAction().Act(c());
    EXPECT_TRUE(c().focusSight);

    c().CoverSpot(kNoCoverSpot);
    nav().speed = 1;
    ReturnToCoverAction().OnEnableAction(c());
    EXPECT_LT(Vector3::Distance(nav().destination(), c().position()), 1e-4f);
    EXPECT_EQ(nav().speed, 1);
}

TEST_F(CoverStepsTest, AdvanceCoverAnswersItsRollFromTheSecondEntryUnlessTheTargetIsNear) {
    ClassStats stats = *c().classStats;
    c().classStats = &stats;
    FocusDecision near;  // sense Near: nearRadius 2.5 m; the target is 12 m away
    AdvanceCoverDecision advance;
    advance.targetNear.set(&near);
    struct Case {
        int chance;
        bool secondAnswer;
    };
    for (const Case& k : {Case{100, true}, Case{0, false}}) {
        stats.changeCoverChance = k.chance;
        c().variables.waitRounds = 0;
        advance.OnEnableDecision(c());
        EXPECT_FALSE(advance.Decide(c())) << "first entry";
        EXPECT_EQ(c().variables.waitRounds, 1);
        advance.OnEnableDecision(c());
        EXPECT_EQ(c().variables.advanceCoverDecision, k.chance == 100);
        EXPECT_EQ(advance.Decide(c()), k.secondAnswer);
        EXPECT_EQ(c().variables.waitRounds, 0) << "the count starts again";
    }
    // A near target holds the soldier in its cover.
    stats.changeCoverChance = 100;
    f.find("/Player")->transform().setPosition(c().position() + Vector3(0, 0, 1.5f));
    advance.OnEnableDecision(c());
    advance.OnEnableDecision(c());
    EXPECT_FALSE(advance.Decide(c()));
}

TEST_F(CoverStepsTest, GoToShotSpotRunsToThePointOfInterestWithTheWeaponDown) {
    c().enemyAnimation->pendingAim = true;
    c().focusSight = true;
    c().personalTarget = Vector3(6, 0, -6);
    GoToShotSpotAction().OnEnableAction(c());
    EXPECT_FALSE(c().focusSight);
    EXPECT_FALSE(c().enemyAnimation->pendingAim);
    EXPECT_TRUE(ExactlyEqual(nav().destination(), c().personalTarget));
    EXPECT_EQ(nav().speed, c().generalStats->chaseSpeed);
}

TEST_F(CoverStepsTest, ReachedPointIsFalseWhileThePathIsPendingEvenAtDistanceZero) {
    ReachedPointDecision reached;
    nav().SetDestination(Vector3(1, 0, 6));  // across the floor, round the wall
    ASSERT_TRUE(nav().pathPending());
    EXPECT_FALSE(reached.Decide(c()));
    f.frames(1);
    EXPECT_FALSE(reached.Decide(c())) << "still on its way";
    nav().SetDestination(c().position());
    f.frames(1);
    EXPECT_TRUE(reached.Decide(c()));
    // Walked all the way: a stopped agent reads as arrived.
    nav().SetDestination(c().position() + Vector3(3, 0, 0));
    f.simulate(3);
    EXPECT_TRUE(reached.Decide(c())) << nav().remainingDistance();
}

}  // namespace
}  // namespace horde::test
