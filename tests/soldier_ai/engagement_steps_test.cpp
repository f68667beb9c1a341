// The engagement steps called on a soldier in the open, its target 12 m ahead: how long it
// keeps engaging, the turn and side-step of FocusMoveAction, bursts, reloads, the target's death
// and the random wait.
#include <gtest/gtest.h>

#include "game/player/SimplePlayerHealth.h"
#include "game/soldier_ai/EngagementSteps.h"
#include "soldier_ai/soldier_scene.h"

namespace horde::test {
namespace {

// A line-of-fire test whose answer the test sets.
class FixedClearShot : public ClearShotDecision {
public:
    bool answer = false;
    bool Decide(StateController&) override { return answer; }
};

class EngagementStepsTest : public ::testing::Test {
protected:
    SceneFixture f;
    void SetUp() override {
        ASSERT_TRUE(loadSoldierScene(f, {{"S", {8, 0, -3}}}, {.player = {8, 0, 9}})) << f.lastError();
        f.frames(2);
    }
    StateController& c() { return controllerAt(f, "/S"); }
    NavMeshAgent& nav() { return *c().nav; }
};

TEST_F(EngagementStepsTest, EngageKeepsGoingBlindUntilTheTimerReachesBlindEngageTime) {
    LookDecision look;
    FocusDecision near;
    EngageDecision engage;
    engage.isViewing.set(&look);
    engage.targetNear.set(&near);
    f.find("/Player")->transform().setPosition(Vector3(8, 0, -30));  // behind it, far off
    c().blindEngageTime = 30;
    struct Case {
        float timer;
        bool answer;
        float timerAfter;
    };
    for (const Case& k : {Case{0, true, 0}, Case{29.9f, true, 29.9f}, Case{30, false, 0}, Case{31, false, 0}}) {
        c().variables.blindEngageTimer = k.timer;
        EXPECT_EQ(engage.Decide(c()), k.answer) << k.timer;
        EXPECT_EQ(c().variables.blindEngageTimer, k.timerAfter) << k.timer;
    }
    // Seen at any time: the timer starts again.
    f.find("/Player")->transform().setPosition(Vector3(8, 0, 9));
    c().variables.blindEngageTimer = 45;
    EXPECT_TRUE(engage.Decide(c()));
    EXPECT_EQ(c().variables.blindEngageTimer, 0);
    EXPECT_TRUE(c().targetInSight);
}

TEST_F(EngagementStepsTest, FocusMoveTurnsFirstThenSideStepsAndStopsForAClearShot) {
    FixedClearShot shot;
    FocusMoveAction focus;
    focus.clearShotDecision.set(&shot);
    Vector3 planned(14, 0, -3);
    nav().SetDestination(planned);
    c().personalTarget = Vector3(8, 0, 9);
    focus.OnEnableAction(c());
    EXPECT_TRUE(c().focusSight);
    EXPECT_TRUE(ExactlyEqual(focus.currentDest, nav().destination()));

    // Still turning: it stands facing the point.
    c().enemyAnimation->angularSpeed = 0.01f;
    focus.Act(c());
    EXPECT_FALSE(focus.aligned);
    EXPECT_EQ(nav().speed, 0);
    EXPECT_FALSE(c().strafing());

    // The first frame without turning: off to the planned point at evade speed, strafing.
    c().enemyAnimation->angularSpeed = 0;
    focus.Act(c());
    EXPECT_TRUE(focus.aligned);
    EXPECT_TRUE(c().strafing());
    EXPECT_TRUE(ExactlyEqual(nav().destination(), focus.currentDest));
    EXPECT_EQ(nav().speed, c().generalStats->evadeSpeed);

    // A clear shot: the weapon comes up and it stops where it stands.
    shot.answer = true;
    focus.Act(c());
    EXPECT_TRUE(c().aiming());
    EXPECT_LT(Vector3::Distance(nav().destination(), c().position()), 1e-4f);

    // Lost again: the weapon goes down, the movement does not start again.
    Vector3 stoppedAt = nav().destination();
    shot.answer = false;
    focus.Act(c());
    EXPECT_FALSE(c().aiming());
    EXPECT_TRUE(ExactlyEqual(nav().destination(), stoppedAt));
}

TEST_F(EngagementStepsTest, FocusMoveTowardsTheCoverSpotKeepsGoingWhenAClearShotArises) {
    FixedClearShot shot;
    FocusMoveAction focus;
    focus.clearShotDecision.set(&shot);
    Vector3 spot(14, 0, -3);
    c().CoverSpot(spot);
    nav().SetDestination(spot);
    focus.OnEnableAction(c());
    c().enemyAnimation->angularSpeed = 0;
    focus.Act(c());
    shot.answer = true;
    focus.Act(c());
    EXPECT_TRUE(c().aiming());
    EXPECT_TRUE(ExactlyEqual(nav().destination(), spot));
}

TEST_F(EngagementStepsTest, SpotAndExitFocusStandTheSoldierFacingThePoint) {
    c().personalTarget = Vector3(2, 0, 2);
    nav().speed = 3;
    SpotFocusAction().Act(c());
    EXPECT_EQ(nav().speed, 0);
    EXPECT_TRUE(ExactlyEqual(nav().destination(), c().personalTarget));

    c().focusSight = true;
    c().variables.feelAlert = c().variables.hearAlert = true;
    c().Strafing(true);
    nav().speed = 3;
    ExitFocusAction().OnEnableAction(c());
    EXPECT_FALSE(c().focusSight);
    EXPECT_FALSE(c().variables.feelAlert);
    EXPECT_FALSE(c().variables.hearAlert);
    EXPECT_FALSE(c().strafing());
    EXPECT_EQ(nav().speed, 0);
}

TEST_F(EngagementStepsTest, BurstAndReloadBoundaries) {
    struct Burst {
        float shots, round;
        bool ended;
    };
    for (const Burst& b : {Burst{4, 5, false}, Burst{5, 5, true}, Burst{6, 5, true}}) {
        c().variables.currentShots = b.shots, c().variables.shotsInRound = b.round;
        EXPECT_EQ(EndBurstDecision().Decide(c()), b.ended) << b.shots << "/" << b.round;
    }

    ClassStats stats = *c().classStats;
    stats.reloadSound = AudioClip::named("reload_click");
    c().classStats = &stats;
    ReloadAction reload;
    auto reloadSounds = [&] {
        int n = 0;
        for (const Value& r : f.records("audio"))
            if (r.find("clip")->asString() == "reload_click") ++n;
        return n;
    };
    c().bullets = 1;
    reload.Act(c());
    EXPECT_FALSE(c().reloading);
    c().bullets = 0;
    reload.Act(c());
    EXPECT_TRUE(c().reloading);
    reload.Act(c());  // under way: nothing more
    f.frames(1);
    EXPECT_EQ(reloadSounds(), 1);
    // The reload animation's end refills the magazine.
    c().EndReloadWeapon();
    EXPECT_FALSE(c().reloading);
    EXPECT_EQ(c().bullets, c().magBullets);
}

TEST_F(EngagementStepsTest, AttackDrawsABurstFiresItAtTheTargetAndAnEmptyMagazineEndsIt) {
    AttackAction attack;
    const ClassStats& k = *c().classStats;
    c().personalTarget = Vector3(8, 0, 9);
    c().variables.currentShots = c().variables.shotsInRound = 0;  // a finished burst of nothing
    attack.OnEnableAction(c());
    float round = c().variables.shotsInRound;
    EXPECT_GE(round, k.minShotsInRound);
    EXPECT_LE(round, k.maxShotsInRound);
    EXPECT_EQ(c().variables.currentShots, 0);

    // Weapon down: nothing is fired.
    attack.Act(c());
    EXPECT_EQ(c().variables.currentShots, 0);

    // Raised: one shot per fire interval, each a "HitCallback" where it lands.
    c().Aiming(true);
    c().bullets = 2;
    for (int i = 0; i < 40; ++i) {
        attack.Act(c());
        f.frames(1);
    }
    EXPECT_EQ(c().bullets, 0);
    EXPECT_EQ(c().variables.currentShots, round) << "the empty magazine ended the burst";
    EXPECT_TRUE(EndBurstDecision().Decide(c()));
    EXPECT_LT(f.find("/Player")->GetComponent<SimplePlayerHealth>()->health, 100) << "12 m: the shots land";

    // A new entry after a finished burst draws a new one.
    attack.OnEnableAction(c());
    EXPECT_EQ(c().variables.currentShots, 0);
}

TEST_F(EngagementStepsTest, TargetDeadReadsTheTargetsHealthManagerAndComplainsWithoutOne) {
    TargetDeadDecision dead;
    EXPECT_FALSE(dead.Decide(c()));
    auto* health = f.find("/Player")->GetComponent<SimplePlayerHealth>();
    health->TakeDamage(Vector3(), Vector3::forward(), 500, nullptr, nullptr);
    f.frames(1);  // it marks itself dead in its next GUI pass
    ASSERT_TRUE(health->dead);
    EXPECT_TRUE(dead.Decide(c()));

    SceneFixture bare;
    ASSERT_TRUE(loadSoldierScene(bare, {{"S", {8, 0, -3}}}, {.playerHealth = ""})) << bare.lastError();
    bare.frames(1);
    EXPECT_FALSE(dead.Decide(controllerAt(bare, "/S")));
    bare.frames(1);
    EXPECT_TRUE(bare.logged("Assign a health manager toS"));
}

TEST_F(EngagementStepsTest, WaitedDrawsItsWaitOnEntryAndCountsGameTime) {
    WaitedDecision waited;
    waited.maxTimeToWait = 0;
    waited.OnEnableDecision(c());
    EXPECT_TRUE(waited.Decide(c())) << "a wait of 0 is over at once";

    waited.maxTimeToWait = 2;
    waited.OnEnableDecision(c());
    EXPECT_GE(waited.timeToWait, 0);
    EXPECT_LE(waited.timeToWait, 2);
    waited.timeToWait = 1;
    f.simulate(0.9);
    EXPECT_FALSE(waited.Decide(c()));
    f.simulate(0.2);
    EXPECT_TRUE(waited.Decide(c()));
}

}  // namespace
}  // namespace horde::test
